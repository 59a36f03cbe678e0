/*
 * Both functions pass the dataset's delta and the statement to the data layer's apply routine,
 * which returns a count of refused changes and collects the server's texts; savedOrShown turns
 * that count into the result.
 */
#include "core/save_changes.h"

#include "platform/ui/dialog_service.h"

namespace {

// Any count other than zero counts as a failure, and all the collected texts are shown in one
// error box, one per line.
bool savedOrShown(int refused, const QStringList& errors) {
    if (refused == 0)
        return true;
    ShowErrorBox(errors.join(QLatin1Char('\n')));
    return false;
}

} // namespace

bool SaveChanges(DataStore store, const ClientDataSet& dataSet, const QString& statement,
                 const ParamValues& params) {
    QStringList errors;
    return savedOrShown(UpdateDelta(store, dataSet.GetDelta(), statement, params, &errors), errors);
}

bool SaveChangesOn(Connection& connection, const ClientDataSet& dataSet, const QString& statement,
                   const ParamValues& params) {
    QStringList errors;
    return savedOrShown(UpdateDeltaOn(connection, dataSet.GetDelta(), statement, params, &errors), errors);
}
