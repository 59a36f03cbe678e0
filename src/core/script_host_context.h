#pragma once
// What the script host's rows reach: the queries and client datasets they hand out or fill, the
// chosen date range, the statement of the last data request, the globals, the open dialog and the
// report parameter values. The main form's host and the designers' host each give their own.
#include "core/script_open_dialog.h"

#include <QDateTime>
#include <QString>

class ClientDataSet;
class Query;
struct ReportParameters;

class ScriptHostContext {
public:
    virtual ~ScriptHostContext() = default;
    virtual Query& zquery() = 0;  // ZMySqlQuery3
    virtual Query& zquery2() = 0; // ZMySqlQuery2
    virtual ClientDataSet& bcds1() = 0;
    virtual ClientDataSet& bcds2() = 0;
    virtual ClientDataSet& fcds3() = 0;
    virtual QDateTime& dateSelect1() = 0;
    virtual QDateTime& dateSelect2() = 0;
    virtual QString& lastDataRequest() = 0;
    // Fields Name and Value, indexed on Name.
    virtual ClientDataSet& globalDataset() = 0;
    virtual ScriptOpenDialog& openDialog() = 0;
    virtual ReportParameters& parameters() = 0;
};
