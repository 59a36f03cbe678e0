/*
 * Answers a designer data request: "EXEC" text runs its statement, and any other text loads rows
 * and is remembered.
 */
#include "reports/designer_data_request.h"

void AnswerDesignerDataRequest(DataStore store, ClientDataSet& sourceCds, const QString& request,
                               QString& lastFetch) {
    sourceCds.Close();
    if (request.startsWith(QLatin1String("EXEC"))) {
        GetDataSet(store, request.mid(4));
        return;
    }
    sourceCds.SetData(GetDataSet(store, request));
    lastFetch = request;
}
