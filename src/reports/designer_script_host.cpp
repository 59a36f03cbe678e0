/*
 * Answers the identifiers that scripts run inside the report designer leave unresolved. rowsOf
 * builds one table per store that pairs each identifier with a handler. Rows taken with shared
 * reuse the main form's host handlers through SharedRowsContext, which points that host's datasets
 * at the designer's own; the other rows act directly on DesignerScriptParts. JvInterGetValue
 * answers for both interpreters, and JvInterFM also reads every unit and form from the script
 * exchange files.
 */
#include "reports/designer_script_host.h"

#include "core/script_host_context.h"
#include "core/script_host_rows.h"
#include "platform/db/db_error.h"
#include "platform/os/text_helpers.h"
#include "platform/script/script_db_data.h"
#include "reports/report_exchange_files.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <stdexcept>

namespace {

// The query on the store's connection, given when it has another.
Query& scriptQuery(DesignerScriptParts& parts) {
    // The connection is set only when it differs, so repeated calls leave the query as it is.
    Connection& connection = StoreConnection(parts.store);
    if (parts.ScriptQuery.GetConnection() != &connection)
        parts.ScriptQuery.SetConnection(&connection);
    return parts.ScriptQuery;
}

// The designer's query and datasets for the rows it shares with the main form's host; the rest of
// that host's state has no counterpart here.
class SharedRowsContext : public ScriptHostContext {
public:
    explicit SharedRowsContext(DesignerScriptParts& parts) : m_parts(parts) {}
    Query& zquery() override { return scriptQuery(m_parts); }
    // Shared rows that would reach these members fail with a logic_error instead of answering.
    Query& zquery2() override { throw notHere(); }
    ClientDataSet& bcds1() override { return m_parts.scriptcds1; }
    ClientDataSet& bcds2() override { return m_parts.scriptcds2; }
    ClientDataSet& fcds3() override { return m_parts.scriptcds3; }
    QDateTime& dateSelect1() override { return m_parts.dateselect1; }
    QDateTime& dateSelect2() override { return m_parts.dateselect2; }
    QString& lastDataRequest() override { return m_parts.lastFetch; }
    ClientDataSet& globalDataset() override { throw notHere(); }
    ScriptOpenDialog& openDialog() override { throw notHere(); }
    ReportParameters& parameters() override { throw notHere(); }

private:
    static std::logic_error notHere() { return std::logic_error("not part of the designer's host"); }
    DesignerScriptParts& m_parts;
};

// One call's view: the designer's parts, the shared context, the script's arguments and the slot
// for its result.
struct Call {
    DesignerScriptParts& parts;
    ScriptHostContext& shared;
    const ScriptArgs& args;
    ScriptValue& result;
};

struct DesignerRow {
    QString identifier;
    std::function<void(Call&)> answer;
};

// Lets the label or the progress bar repaint while a long script keeps running.
void letPendingMessagesRun() { QCoreApplication::processEvents(); }

// The main form's row of that identifier, which behaves the same here.
DesignerRow shared(const char* identifier) {
    const QString name = QLatin1String(identifier);
    // Searches the main host's Program table; an identifier missing there throws when the row
    // tables are first built.
    for (const ScriptHostRow& row : ScriptHostRows(ScriptHostTable::Program))
        if (row.identifiers.contains(name))
            return {name, [answer = row.answer](Call& c) { answer(c.shared, c.args, c.result); }};
    throw std::logic_error("no such row of the main host");
}

// Every double quote of the statement becomes a single quote; bound values stay.
void execSql(Query& query) {
    query.SetSqlKeepingValues(ReplaceAllText(query.Sql(), QStringLiteral("\""), QStringLiteral("'")));
    query.ExecSql();
}

// Index 0 and any index outside 1..10 leave the result unchanged.
void arrayValue(const std::array<QString, 11>& values, Call& c) {
    const qint64 i = c.args[0].toInteger();
    if (i >= 1 && i <= 10)
        c.result = values[size_t(i)];
}

QString patientAddress(const QString& hn) {
    // The five address parts joined by single spaces, for the patient whose hn is bound.
    return HisGetSqlValue(QStringLiteral("select concat(addrpart,' ',moopart,' ',chwpart,' ',amppart,' ',"
                                         "tmbpart) from patient where hn = :hn"),
                          {hn})
        .toString();
}

// The changes of scriptcds1 against the last fetched statement; the number the server refused.
int applyScriptChanges(DesignerScriptParts& parts) {
    // Without a fetched statement there is nothing to resolve the changes against, so it throws.
    // With no changes it returns 0 without calling the server. The change log is merged only when
    // nothing was refused, so refused changes stay pending.
    if (parts.lastFetch.isEmpty())
        throw DbError(QStringLiteral("ยังไม่มีคำสั่งดึงข้อมูล (datarequest) ให้บันทึกการแก้ไขกลับ"));
    ClientDataSet& dataSet = parts.scriptcds1;
    if (dataSet.ChangeCount() == 0)
        return 0;
    const int refused = UpdateDelta(parts.store, dataSet.GetDelta(), parts.lastFetch);
    if (refused == 0)
        dataSet.MergeChangeLog();
    return refused;
}

std::vector<DesignerRow> rowsOf(DataStore store) {
    const bool hospital = store == DataStore::Hospital;
    return {
        shared("zquery"),
        {QStringLiteral("execsql"), [](Call& c) { execSql(scriptQuery(c.parts)); }},
        shared("getdaterange"),
        shared("date_result1"),
        shared("date_result2"),
        {QStringLiteral("datarequest"),
         [](Call& c) { c.parts.scriptcds1.DataRequest(c.args[0].toString()); }},
        {QStringLiteral("update_delta"),
         [](Call& c) {
             // Errors of this row are swallowed, while ds_UpdateDelta and zev_UpdateDelta let them
             // through.
             try {
                 UpdateDelta(c.parts.store, ScriptDeltaArgument(c.args[0]), c.args[1].toString());
             } catch (...) {
             }
         }},
        {QStringLiteral("report_value"), [](Call& c) { arrayValue(c.parts.ReportValue, c); }},
        {QStringLiteral("preset_value"), [](Call& c) { arrayValue(c.parts.PresetValue, c); }},
        {QStringLiteral("setstatuslabel"),
         [](Call& c) {
             c.parts.StatusLabel.setText(c.args[0].toString());
             letPendingMessagesRun();
         }},
        {QStringLiteral("setprogressbar"),
         [](Call& c) {
             // The maximum is set first. For the arguments 150 and 200 with an old maximum of 100,
             // setting the value first would fall outside the old range and would not take.
             c.parts.PG.setMaximum(int(c.args[1].toInteger()));
             c.parts.PG.setValue(int(c.args[0].toInteger()));
             letPendingMessagesRun();
         }},
        {QStringLiteral("get_patient_address"),
         [](Call& c) {
             c.result = patientAddress(c.args[0].toString());
             letPendingMessagesRun();
         }},
        shared("getpickuplist"),
        shared("fcds"),
        shared("fcds2"),
        shared("fcds3"),
        shared("getsqldata"),
        {hospital ? QStringLiteral("ds_GetDataSet") : QStringLiteral("zev_GetDataSet"),
         [](Call& c) { c.result = ScriptDataPacketValue(GetDataSet(c.parts.store, c.args[0].toString())); }},
        {hospital ? QStringLiteral("ds_UpdateDelta") : QStringLiteral("zev_UpdateDelta"),
         [](Call& c) { UpdateDelta(c.parts.store, ScriptDeltaArgument(c.args[0]), c.args[1].toString()); }},
        shared("getsqlsubquerydata"),
        {QStringLiteral("applyupdate_fcds"), [](Call& c) { c.result = qint64(applyScriptChanges(c.parts)); }},
        {QStringLiteral("get_onlineid"), [](Call& c) { c.result = QStringLiteral("{ID-ONLINEID}"); }},
    };
}

const std::vector<DesignerRow>& rowsFor(DataStore store) {
    // Both tables are built once, on the first call for either store, and are then shared by every
    // host.
    static const std::vector<DesignerRow> hospitalRows = rowsOf(DataStore::Hospital);
    static const std::vector<DesignerRow> archiveRows = rowsOf(DataStore::Archive);
    return store == DataStore::Hospital ? hospitalRows : archiveRows;
}

// Leaves path untouched when the file is missing.
bool exchangeFile(const char* name, QString& path) {
    const QString candidate = ExchangeFilePath(name);
    if (!QFileInfo::exists(candidate))
        return false;
    path = candidate;
    return true;
}

} // namespace

DesignerScriptHost::DesignerScriptHost(DesignerScriptParts parts)
    : m_parts(parts), m_shared(std::make_unique<SharedRowsContext>(m_parts)) {
    const auto getValue = [this](const QString& identifier, const ScriptArgs& args, ScriptValue& result) {
        return JvInterGetValue(identifier, args, result);
    };
    JvInter.setValueCallback(getValue);
    JvInterFM.setValueCallback(getValue);
    JvInterFM.setUnitSourceCallback(
        [this](const QString& unit, QString& source) { return JvInterFMGetUnitSource(unit, source); });
    JvInterFM.setFormFileCallback(
        [this](const QString& unit, QString& fileName) { return JvInterFMGetDfmFileName(unit, fileName); });
}

DesignerScriptHost::~DesignerScriptHost() = default;

bool DesignerScriptHost::JvInterGetValue(const QString& identifier, const ScriptArgs& args,
                                         ScriptValue& result) {
    // The first match wins, and the comparison ignores case, so "ExecSQL" finds the execsql row.
    for (const DesignerRow& row : rowsFor(m_parts.store))
        if (row.identifier.compare(identifier, Qt::CaseInsensitive) == 0) {
            Call call{m_parts, *m_shared, args, result};
            row.answer(call);
            return true;
        }
    return false;
}

bool DesignerScriptHost::JvInterFMGetUnitSource(const QString&, QString& source) {
    // The unit name is ignored: every unit resolves to the script exchange file. It returns false
    // when that file does not exist.
    QString path;
    if (!exchangeFile(ExchangeFile::Script, path))
        return false;
    source = ReadExchangeText(path);
    return true;
}

bool DesignerScriptHost::JvInterFMGetDfmFileName(const QString&, QString& fileName) {
    return exchangeFile(ExchangeFile::ScriptForm, fileName);
}
