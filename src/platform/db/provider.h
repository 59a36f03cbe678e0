#pragma once
// A provider hands the rows of its dataset (a query or a client dataset) to client datasets and
// passes data requests to its handler.
#include "platform/db/data_packet.h"

#include <QString>
#include <functional>

class ClientDataSet;
class Query;

class Provider {
public:
    explicit Provider(const QString& name = QString()) : Name(name) {}

    QString Name;
    // The dataset: at most one of the two is set.
    Query* DataSetQuery = nullptr;
    ClientDataSet* DataSetClient = nullptr;

    std::function<DbValue(Provider& sender, const DbValue& request)> OnDataRequest;
    std::function<void(Provider& sender, ClientDataSet& dataSet)> OnUpdateData;

    // Opens the query (or reads the client dataset) and returns all rows with their columns.
    DataPacket GetRecords();
    // The handler's answer; unassigned without a handler.
    DbValue DataRequest(const DbValue& request);
};
