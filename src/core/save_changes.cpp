#include "core/save_changes.h"

#include "platform/ui/dialog_service.h"

bool SaveChanges(DataStore store, const ClientDataSet& dataSet, const QString& statement,
                 const ParamValues& params) {
    QStringList errors;
    if (UpdateDelta(store, dataSet.GetDelta(), statement, params, &errors) == 0)
        return true;
    ShowErrorBox(errors.join(QLatin1Char('\n')));
    return false;
}
