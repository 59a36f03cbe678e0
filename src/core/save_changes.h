#pragma once
// The save of a screen's client dataset through its store's apply routine.
#include "core/data_routines.h"

// Applies the dataset's changes against the statement; a refusal shows the server's texts in the
// error box and gives false, the changes staying in the dataset for another try.
bool SaveChanges(DataStore store, const ClientDataSet& dataSet, const QString& statement,
                 const ParamValues& params = {});
// The same on a session of the data module other than the stores' own.
bool SaveChangesOn(Connection& connection, const ClientDataSet& dataSet, const QString& statement,
                   const ParamValues& params = {});
