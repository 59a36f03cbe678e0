/*
 * GetRecords uses the query before the client dataset, opening the query and taking its packet;
 * DataRequest gives an unassigned DbValue when there is no handler.
 */
#include "platform/db/provider.h"

#include "platform/db/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

DataPacket Provider::GetRecords() {
    if (DataSetQuery) {
        DataSetQuery->Open();
        return DataSetQuery->TakePacket();
    }
    if (DataSetClient)
        return DataSetClient->Data();
    throw DbError(QStringLiteral("%1: no dataset").arg(Name));
}

DbValue Provider::DataRequest(const DbValue& request) {
    return OnDataRequest ? OnDataRequest(*this, request) : DbValue();
}
