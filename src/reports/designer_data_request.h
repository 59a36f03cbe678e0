#pragma once
// The report designer's data requests, the handler of DataSetProvider1 and DataSetProvider2.
#include "core/data_routines.h"

#include <QString>

// The designer's data-request convention: "EXEC" + statement executes the statement through the
// store's GetDataSet; any other text fetches its rows into the providers' dataset.
// Closes sourceCds first. Non-EXEC requests also set lastFetch := request.
void AnswerDesignerDataRequest(DataStore store, ClientDataSet& sourceCds, const QString& request,
                               QString& lastFetch);
