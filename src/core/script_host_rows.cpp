/*
 * Defines the host functions that scripts call by name, as two tables of rows, each pairing one or
 * more identifiers with an answer that works through a ScriptHostContext. rowsOf builds the
 * program table and the form table from one list: only the form table answers GetGlobalValue from
 * the globals and has SetGlobalValue, and only the program table lists ExportDatasetToExcel.
 * ScriptHostRows builds each table once, and AnswerScriptHostRow finds a row by case-insensitive
 * name and runs it. Many rows are placeholders that leave the result untouched, yet the caller
 * still counts them as resolved.
 */
#include "core/script_host_rows.h"

#include "core/PickupDialogU.h"
#include "core/data_routines.h"
#include "core/recent_date_range.h"
#include "core/report_printing.h"
#include "core/thai_address.h"
#include "core/thai_text.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/os/text_helpers.h"
#include "platform/script/script_date_format.h"
#include "platform/script/script_db_data.h"
#include "platform/script/script_error.h"
#include "platform/script/script_limits.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <limits>

namespace {

using Context = ScriptHostContext;

// Processes queued events so the window can repaint and respond while a long script runs.
void letPendingMessagesRun() { QCoreApplication::processEvents(); }

ScriptValue dateValue(const QDateTime& date) {
    // An invalid date, such as one never chosen, becomes the script date 0.0 rather than a
    // conversion of an invalid value.
    return ScriptValue::dateTime(date.isValid() ? ScriptDateTimeFromQt(date) : 0.0);
}

void applyUpdates(ClientDataSet& dataSet, const QString& statement) {
    // Sends the dataset's pending changes only when there are any; with none it only merges the
    // change log.
    if (dataSet.ChangeCount() > 0) {
        QStringList errors;
        const int refused = HisUpdateDelta(dataSet.GetDelta(), statement, {}, &errors);
        // Thrown before MergeChangeLog, so refused changes stay pending in the dataset; the
        // message carries the count and the first error, or empty text when none was reported.
        if (refused > 0)
            throw DbError(RefusedChangesMessage(refused, errors.value(0)));
    }
    dataSet.MergeChangeLog();
}

void reportValue(const QStringList& values, const ScriptArgs& a, ScriptValue& r) {
    const qint64 i = a[0].toInteger();
    // The script index is 1-based: with values a and b, index 2 gives b, while 0 or 3 leave the
    // result unchanged.
    if (i >= 1 && i <= values.size())
        r = values[int(i - 1)];
}

// Accepts the call and leaves the result as it was; the identifier still counts as answered.
void nothing(Context&, const ScriptArgs&, ScriptValue&) {}

// A count of years as the whole number it must be; one beyond 32 bits is the script's range error.
int yearCount(const ScriptValue& count) {
    const qint64 years = count.toInteger();
    // QDate::addYears takes an int, so a count outside int range is refused here instead of being
    // truncated.
    if (years < std::numeric_limits<int>::min() || years > std::numeric_limits<int>::max())
        throw ScriptException(QStringLiteral("ERangeError"),
                              QStringLiteral("จำนวนปีเกินช่วงจำนวนเต็ม 32 บิต: incyear, %1").arg(years));
    return int(years);
}

void setCursorBusy(bool busy) {
    if (!busy) {
        // Qt stacks override cursors, one restore per set, so this loop clears every level,
        // including any set elsewhere.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        // With a cursor already overridden, the top one is replaced instead of another being
        // pushed, so repeated busy calls add no levels.
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void getGlobalValue(Context& c, const ScriptArgs& a, ScriptValue& r) {
    const QString name = a[0].toString();
    ClientDataSet& globals = c.globalDataset();
    // FindKey searches the Name index; on a hit the current row holds the value.
    if (globals.FindKey({name})) {
        r = ScriptValueFromDb(globals.FieldByName(QStringLiteral("Value")).Value());
        return;
    }
    // A missing name shows a message and yields null rather than failing the script.
    ShowMessage(QStringLiteral("Global Value not found or not set ") + name);
    r = ScriptValue::null();
}

void setGlobalValue(Context& c, const ScriptArgs& a, ScriptValue&) {
    const QString name = a[0].toString();
    ClientDataSet& globals = c.globalDataset();
    // An existing name is overwritten in place and only a new one appends a row, so each name has
    // one row.
    if (globals.FindKey({name}))
        globals.Edit();
    else
        globals.Append();
    globals.FieldByName(QStringLiteral("Name")).SetValue(name);
    // Every value is stored as its text form.
    globals.FieldByName(QStringLiteral("Value")).SetValue(a[1].toString());
    globals.Post();
}

void printReportWithParam(Context&, const ScriptArgs& a, ScriptValue&) {
    QStringList values;
    // Arguments 1 to 10 become the ten report values; argument 0 is the report name.
    for (int i = 1; i <= 10; ++i)
        values.append(a[i].toString());
    // Without a current report printing, the call only shows a message.
    if (ReportPrinting* printing = CurrentReportPrinting())
        printing->PrintReportToScanView(a[0].toString(), values);
    else
        ShowMessage(NoOpdScanViewMessage);
}

std::vector<ScriptHostRow> rowsOf(ScriptHostTable table) {
    const bool program = table == ScriptHostTable::Program;
    std::vector<ScriptHostRow> rows = {
        {{"zquery"}, [](Context& c, const ScriptArgs&, ScriptValue& r) { r = ScriptQueryValue(c.zquery()); }},
        {{"execsql"}, [](Context& c, const ScriptArgs&, ScriptValue&) { c.zquery().ExecSql(); }},
        {{"zquery2"},
         [](Context& c, const ScriptArgs&, ScriptValue& r) { r = ScriptQueryValue(c.zquery2()); }},
        {{"datarequest"},
         [](Context& c, const ScriptArgs& a, ScriptValue&) {
             const QString statement = a[0].toString();
             c.bcds1().SetData(HisGetDataSet(statement));
             // The statement is kept for the applyupdate rows; all three of them send their
             // changes with this one statement, whichever dataset they apply.
             c.lastDataRequest() = statement;
         }},
        {{"update_delta"},
         [](Context&, const ScriptArgs& a, ScriptValue&) {
             // Every exception from the update is discarded, unlike Vizor_UpdateDelta, which lets
             // them reach the script.
             try {
                 HisUpdateDelta(ScriptDeltaArgument(a[0]), a[1].toString());
             } catch (...) {
             }
         }},
        {{"getdaterange"},
         [](Context& c, const ScriptArgs&, ScriptValue& r) {
             const auto range = ChooseRecentDateRange();
             // The dates change only when a range is chosen; the boolean result tells the script
             // whether one was.
             if (range) {
                 // Both ends are stored at midnight.
                 c.dateSelect1() = QDateTime(range->first, QTime(0, 0));
                 c.dateSelect2() = QDateTime(range->second, QTime(0, 0));
             }
             r = range.has_value();
         }},
        {{"date_result1"},
         [](Context& c, const ScriptArgs&, ScriptValue& r) { r = dateValue(c.dateSelect1()); }},
        {{"date_result2"},
         [](Context& c, const ScriptArgs&, ScriptValue& r) { r = dateValue(c.dateSelect2()); }},
        {{"fcds"},
         [](Context& c, const ScriptArgs&, ScriptValue& r) { r = ScriptClientDataSetValue(c.bcds1()); }},
        {{"fcds2"},
         [](Context& c, const ScriptArgs&, ScriptValue& r) { r = ScriptClientDataSetValue(c.bcds2()); }},
        {{"fcds3"},
         [](Context& c, const ScriptArgs&, ScriptValue& r) { r = ScriptClientDataSetValue(c.fcds3()); }},
        {{"getsqldata"},
         [](Context&, const ScriptArgs& a, ScriptValue& r) {
             r = ScriptValueFromDb(HisGetSqlValue(a[0].toString()));
         }},
        {{"Vizor_GetDataSet"},
         [](Context&, const ScriptArgs& a, ScriptValue& r) {
             r = ScriptDataPacketValue(HisGetDataSet(a[0].toString()));
         }},
        {{"Vizor_UpdateDelta"},
         [](Context&, const ScriptArgs& a, ScriptValue&) {
             HisUpdateDelta(ScriptDeltaArgument(a[0]), a[1].toString());
         }},
        {{"getsqlsubquerydata"},
         [](Context&, const ScriptArgs& a, ScriptValue& r) { r = HisGetSubQueryList(a[0].toString()); }},
        {{"report_value"},
         [](Context& c, const ScriptArgs& a, ScriptValue& r) {
             reportValue(c.parameters().ReportValues, a, r);
         }},
        {{"preset_value"},
         [](Context& c, const ScriptArgs& a, ScriptValue& r) {
             reportValue(c.parameters().PresetValues, a, r);
         }},
        {{"setstatuslabel", "setprogressbar"},
         [](Context&, const ScriptArgs&, ScriptValue&) {
             try {
                 // Any exception from event processing is swallowed; the arguments are ignored, so
                 // both identifiers only let the interface refresh.
                 letPendingMessagesRun();
             } catch (...) {
             }
         }},
        {{"get_patient_address"},
         [](Context&, const ScriptArgs& a, ScriptValue& r) {
             r = GetPatientAddress(a[0].toString());
             // Lets queued events run once the address has been fetched, before the script
             // continues.
             letPendingMessagesRun();
         }},
        {{"getpickuplist"},
         [](Context&, const ScriptArgs& a, ScriptValue& r) { r = ShowPickupList(a[0].toString()); }},
        {{"applyupdate_fcds"},
         [](Context& c, const ScriptArgs&, ScriptValue&) { applyUpdates(c.bcds1(), c.lastDataRequest()); }},
        {{"applyupdate_fcds2"},
         [](Context& c, const ScriptArgs&, ScriptValue&) { applyUpdates(c.bcds2(), c.lastDataRequest()); }},
        {{"applyupdate_fcds3"},
         [](Context& c, const ScriptArgs&, ScriptValue&) { applyUpdates(c.fcds3(), c.lastDataRequest()); }},
        {{"get_onlineid"}, [](Context&, const ScriptArgs&, ScriptValue& r) { r = OnlineId; }},
        {{"incyear"},
         [](Context&, const ScriptArgs& a, ScriptValue& r) {
             const QDateTime date = ScriptDateTimeToQt(a[0].toDateTime());
             // The time of day is kept; QDate::addYears moves 29 February to 28 February in a year
             // without it, so 2024-02-29 plus 1 year gives 2025-02-28.
             const QDateTime later(date.date().addYears(yearCount(a[1])), date.time());
             r = ScriptValue::dateTime(ScriptDateTimeFromQt(later));
         }},
        {{"getserialnumber"},
         [](Context&, const ScriptArgs& a, ScriptValue& r) { r = HisGetSerialNumber(a[0].toString()); }},
        {{"resyncvn"}, nothing},
        {{"get_new_guid"}, [](Context&, const ScriptArgs&, ScriptValue& r) { r = GetNewGuid(); }},
        {{"replacestr"},
         [](Context&, const ScriptArgs& a, ScriptValue& r) {
             const QString text = a[0].toString();
             const QString oldText = a[1].toString();
             const QString newText = a[2].toString();
             CheckScriptReplaceAll(text, oldText, newText, Qt::CaseSensitive, "replacestr");
             r = ReplaceAllText(text, oldText, newText);
         }},
        {{"setcursorbusy"},
         [](Context&, const ScriptArgs& a, ScriptValue&) { setCursorBusy(a[0].toBoolean()); }},
        {{"fileopendialog"},
         [](Context& c, const ScriptArgs& a, ScriptValue& r) {
             ScriptOpenDialog& dialog = c.openDialog();
             dialog.Filter = a[0].toString();
             // A cancelled dialog gives an empty string; Filter is set anew on each call.
             r = dialog.Execute() ? dialog.FileName : QString();
         }},
    };
    // Program table only; in the form table this identifier is unanswered.
    if (program)
        rows.push_back({{"ExportDatasetToExcel"}, nothing});
    rows.insert(rows.end(), {
                                {{"CreateDatasetReport"}, nothing},
                                {{"fcds2_findkey"},
                                 [](Context& c, const ScriptArgs& a, ScriptValue& r) {
                                     // The key is converted to a database value before the lookup,
                                     // and the result is whether a row was found.
                                     r = c.bcds2().FindKey({DbValueFromScript(a[0])});
                                 }},
                                {{"ShowOPDPatientFindDialog"}, nothing},
                                {{"RunVizor_ScriptProgram"}, nothing},
                                {{"GetGlobalValue"}, program ? nothing : getGlobalValue},
                            });
    if (!program)
        rows.push_back({{"SetGlobalValue"}, setGlobalValue});
    rows.insert(rows.end(), {
                                {{"ShowDebugText"}, nothing},
                                {{"encrypt_password"}, nothing},
                                {{"PrintReportWithParam"}, printReportWithParam},
                                {{"PrintReportToPrinterWithParam"}, nothing},
                                {{"MoneyToThaiString"},
                                 [](Context&, const ScriptArgs& a, ScriptValue& r) {
                                     r = ThaiMoneyText(a[0].toDouble());
                                 }},
                            });
    return rows;
}

} // namespace

const std::vector<ScriptHostRow>& ScriptHostRows(ScriptHostTable table) {
    // Both function-local statics are built on the first call for either table and live until
    // program end, so the returned references stay valid.
    static const std::vector<ScriptHostRow> programRows = rowsOf(ScriptHostTable::Program);
    static const std::vector<ScriptHostRow> formRows = rowsOf(ScriptHostTable::Form);
    return table == ScriptHostTable::Program ? programRows : formRows;
}

bool AnswerScriptHostRow(ScriptHostTable table, ScriptHostContext& context, const QString& identifier,
                         const ScriptArgs& args, ScriptValue& result) {
    // Linear scan in table order; the first row with a matching identifier answers, compared
    // without case, so ZQUERY runs the zquery row. Exceptions from the answer pass on to the
    // caller.
    for (const ScriptHostRow& row : ScriptHostRows(table))
        for (const QString& name : row.identifiers)
            if (name.compare(identifier, Qt::CaseInsensitive) == 0) {
                row.answer(context, args, result);
                return true;
            }
    return false;
}

const Delta& ScriptDeltaArgument(const ScriptValue& value) {
    const Delta* delta = ScriptDeltaOf(value);
    // Any value other than a delta, such as a number, throws DbError here.
    if (!delta)
        throw DbError(QStringLiteral("ค่าที่ส่งมาไม่ใช่ชุดการแก้ไขข้อมูล (not a delta)"));
    return *delta;
}

QString RefusedChangesMessage(int count, const QString& firstError) {
    // With count 2 and first error E, the message gives 2 and then E.
    return QStringLiteral("บันทึกการแก้ไขไม่สำเร็จ %1 รายการ: %2").arg(count).arg(firstError);
}
