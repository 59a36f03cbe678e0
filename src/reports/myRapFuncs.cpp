/*
 * Implements the report-language functions declared in the header and registers them by name with
 * ReportFunctions(). Each ExecuteFunction reads its arguments from aParams by index and writes its
 * result into the slot after the last argument. SQL lookups go through hisValue, which turns a
 * thrown error, a missing row or a null into nullopt. The typed getters then fall back to an empty
 * string, zero, or the 1899-12-30 zero date. The dataset-filling functions instead throw
 * ReportError when there is no run scope or script host to fill.
 */
#include "reports/myRapFuncs.h"

#include "core/MultipleListQueryU.h"
#include "core/PatientSearchU.h"
#include "core/PickupDialogU.h"
#include "core/data_routines.h"
#include "core/input_query_dialog.h"
#include "core/recent_date_range.h"
#include "core/script_host.h"
#include "core/thai_address.h"
#include "core/thai_text.h"
#include "core/zev_dsdmu.h"
#include "platform/report/report_error.h"
#include "platform/ui/modal_screens.h"
#include "reports/report_function_texts.h"
#include "reports/report_run_scope.h"

#include <optional>
#include <utility>

namespace {

// The zero date of the report language, 1899-12-30.
QDateTime zeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// An invalid value becomes the zero date, so ThaiAgeText is never handed an invalid QDate.
QDate dateOf(const ReportFunctionParams::Value& value) {
    const QDate date = value.toDate();
    return date.isValid() ? date : zeroDate().date();
}

// The first value of the hospital statement, or nullopt on any error, no row or a null.
std::optional<DbValue> hisValue(const QString& sql) {
    // Every exception from HisGetSqlValue stops here, so functions built on hisValue do not throw
    // for a bad statement, and they cannot tell an error apart from an empty result.
    try {
        const DbValue value = HisGetSqlValue(sql);
        return value.isEmpty() ? std::nullopt : std::optional(value);
    } catch (...) {
        return std::nullopt;
    }
}

// The dataset is closed before HisGetDataSet runs, so if that call throws, the dataset is left
// closed rather than holding the previous statement's rows.
void fillFromHis(ClientDataSet& dataSet, const QString& sql) {
    dataSet.Close();
    dataSet.SetData(HisGetDataSet(sql));
}

// Registers one function class under a name. The category comes from the class's base, the
// declaration from GetSignature, and the body from ExecuteFunction.
template <class F> void registerFunction(const QString& name) {
    ReportFunctions().registerFunction(name, F::Category, F::GetSignature(), &F::ExecuteFunction);
}

// Fold expression over the index pack. For N = 0, 1, 2 it registers ChangeDBPipeLineLink1SQL to
// ChangeDBPipeLineLink3SQL with TmyChangeDBPipeLineSQLFunction<1> to <3>, so the names are 1-based
// while the sequence is 0-based.
template <int... N> void registerLinkFunctions(std::integer_sequence<int, N...>) {
    (registerFunction<TmyChangeDBPipeLineSQLFunction<N + 1>>(
         QStringLiteral("ChangeDBPipeLineLink%1SQL").arg(N + 1)),
     ...);
}

} // namespace

void ChangeLinkPipelineSql(int n, const QString& sql) {
    // The innermost active run scope owns the link datasets; when no run is active there is
    // nothing to fill, and the script gets a ReportError.
    ReportRunScope* scope = ReportRunScope::Innermost();
    if (!scope)
        throw ReportError(
            QStringLiteral("ไม่มีรายงานที่กำลังพิมพ์ให้เติมข้อมูล (ChangeDBPipeLineLink%1SQL outside a report run)")
                .arg(n));
    fillFromHis(scope->LinkDataSet(n), sql);
}

QString TmyFormatThaiDateFunction::GetSignature() {
    return QStringLiteral("function FormatThaiDate(fFormat:String;fDate:TDateTime): string;");
}
void TmyFormatThaiDateFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // The layout is argument slots first, then the result: slot 0 is the format, slot 1 the date,
    // and slot 2 receives the formatted text.
    aParams[2] = FormatThaiDate(aParams[0].toString(), aParams[1].toDateTime());
}

QString TmyThaiDayFunction::GetSignature() { return QStringLiteral("function ThaiDay(x:string): string;"); }
void TmyThaiDayFunction::ExecuteFunction(ReportFunctionParams& aParams) { aParams[1] = QStringLiteral("วัน"); }

QString TmyISO2DateFunction::GetSignature() {
    return QStringLiteral("function ISO2Date(d,f:string): string;");
}
void TmyISO2DateFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    aParams[2] = Iso2DateText(aParams[0].toString(), aParams[1].toString());
}

QString TmyThaiMoneyFunction::GetSignature() {
    return QStringLiteral("function ThaiMoney(m:double): string;");
}
void TmyThaiMoneyFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // Any exception from ThaiMoneyText gives an empty string instead of failing the report.
    try {
        aParams[1] = ThaiMoneyText(aParams[0].toDouble());
    } catch (...) {
        aParams[1] = QString();
    }
}

QString TmyGetUserParameterFunction::GetSignature() {
    return QStringLiteral("function GetUserParameter(i:integer): string;");
}
void TmyGetUserParameterFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    aParams[1] = UserParameter(aParams[0].toInt());
}

QString TmyGetSQLStringFunction::GetSignature() {
    return QStringLiteral("function GetSQLStringData(sql:string): string;");
}
void TmyGetSQLStringFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // A failed statement, no row, or a null all read as an empty string.
    aParams[1] = hisValue(aParams[0].toString()).value_or(DbValue(QString())).toString();
}

QString TmyGetCurrentUserFunction::GetSignature() {
    return QStringLiteral("function GetCurrentUser: string;");
}
void TmyGetCurrentUserFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // This function takes no parameters, so its result goes in slot 0.
    aParams[0] = CurrentUserName;
}

QString TmyGetSQLDateFunction::GetSignature() {
    return QStringLiteral("function GetSQLDateData(sql:string): TDateTime;");
}
void TmyGetSQLDateFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    const auto value = hisValue(aParams[0].toString());
    // A value that does not convert to a valid date-time also falls back to the zero date, so the
    // script never receives an invalid date.
    const QDateTime date = value ? value->toDateTime() : QDateTime();
    aParams[1] = date.isValid() ? date : zeroDate();
}

QString TmyGetSQLIntegerFunction::GetSignature() {
    return QStringLiteral("function GetSQLIntegerData(sql:string): Integer;");
}
void TmyGetSQLIntegerFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    const auto value = hisValue(aParams[0].toString());
    // Errors, no row, and null give 0.
    aParams[1] = qlonglong(value ? value->toInt() : 0);
}

QString TmyGetSQLDoubleFunction::GetSignature() {
    return QStringLiteral("function GetSQLDoubleData(sql:string): Double;");
}
void TmyGetSQLDoubleFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    const auto value = hisValue(aParams[0].toString());
    // Errors, no row, and null give 0.0.
    aParams[1] = value ? value->toDouble() : 0.0;
}

QString TmyGetSQLSubQueryDataFunction::GetSignature() {
    return QStringLiteral("function GetSQLSubQueryData(sql:string): string;");
}
void TmyGetSQLSubQueryDataFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // This call does not go through hisValue, so exceptions from HisGetSubQueryList propagate out
    // to the running script.
    aParams[1] = HisGetSubQueryList(aParams[0].toString());
}

QString TmyGetPickupListFunction::GetSignature() {
    return QStringLiteral("function GetPickupList(sql:string): string;");
}
void TmyGetPickupListFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    aParams[1] = ShowPickupList(aParams[0].toString());
}

QString TmyInputQueryFunction::GetSignature() {
    return QStringLiteral("function InputQuery(title,label:string): string;");
}
void TmyInputQueryFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    QString text;
    // When InputQuery returns false, the result is an empty string whatever text holds.
    aParams[2] = InputQuery(aParams[0].toString(), aParams[1].toString(), text) ? text : QString();
}

QString TmyChangeReportSQLFunction::GetSignature() {
    return QStringLiteral("function ChangeReportSQL(sql:string): string;");
}
void TmyChangeReportSQLFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // On success the host's report dataset holds the statement's rows, and the function's string
    // result is empty.
    ScriptHost* host = CurrentScriptHost();
    if (!host)
        throw ReportError(QStringLiteral("ไม่มีชุดข้อมูลของรายงานให้เติม (ChangeReportSQL without a script host)"));
    fillFromHis(host->ReportCDS, aParams[0].toString());
    aParams[1] = QString();
}

QString TmyGetDateRangeDialogFunction::GetSignature() {
    return QStringLiteral("function GetDateRangeDialog(date1,date2:TDateTime): boolean;");
}
void TmyGetDateRangeDialogFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // The two date arguments are overwritten only when a range is chosen, each set to midnight of
    // its day. Slot 2 reports whether that happened, so a script should check it before using
    // date1 and date2.
    const auto range = ChooseRecentDateRange();
    if (range) {
        aParams[0] = QDateTime(range->first, QTime(0, 0));
        aParams[1] = QDateTime(range->second, QTime(0, 0));
    }
    aParams[2] = range.has_value();
}

QString TmyGetDateTimeRangeDialogFunction::GetSignature() {
    return QStringLiteral("function GetDateTimeRangeDialog(date1,date2:TDateTime): boolean;");
}
void TmyGetDateTimeRangeDialogFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // Works like GetDateRangeDialog, except the chosen date-times are written as they are, without
    // truncating them to midnight.
    const auto range = ChooseRecentDateTimeRange();
    if (range) {
        aParams[0] = range->first;
        aParams[1] = range->second;
    }
    aParams[2] = range.has_value();
}

QString TmyThaiMonthFunction::GetSignature() {
    return QStringLiteral("function ThaiMonth(x:string): string;");
}
void TmyThaiMonthFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    aParams[1] = QStringLiteral("เดือน");
}

QString TmyThaiYearFunction::GetSignature() { return QStringLiteral("function ThaiYear(x:string): string;"); }
void TmyThaiYearFunction::ExecuteFunction(ReportFunctionParams& aParams) { aParams[1] = QStringLiteral("ปี"); }

QString TmyHospitalNameFunction::GetSignature() { return QStringLiteral("function HospitalName: string;"); }
void TmyHospitalNameFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // The lookup goes through hisValue, so a failed or empty lookup gives an empty string, and
    // only the statement's first value is used.
    aParams[0] = hisValue(QStringLiteral("select hospitalname from opdconfig"))
                     .value_or(DbValue(QString()))
                     .toString();
}

QString TmySearchOPDPatientFunction::GetSignature() {
    return QStringLiteral("function SearchOPDPatient: string;");
}
void TmySearchOPDPatientFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    aParams[0] = ShowPatientSearch();
}

QString TmySearchIPDPatientFunction::GetSignature() {
    return QStringLiteral("function SearchIPDPatient: string;");
}
void TmySearchIPDPatientFunction::ExecuteFunction(ReportFunctionParams& aParams) { aParams[0] = QString(); }

QString TmyGetPatientAddressFunction::GetSignature() {
    return QStringLiteral("function GetPatientAddress(hn:string): string;");
}
void TmyGetPatientAddressFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    aParams[1] = GetPatientAddress(aParams[0].toString());
}

QString TmyGetListFromQueryFunction::GetSignature() {
    return QStringLiteral("function GetListFromQuery(sql:string): string;");
}
void TmyGetListFromQueryFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    // Each row is followed by CR LF, the last one included. Rows "a" and "b" give "a\r\nb\r\n",
    // and no rows give an empty string.
    QString text;
    for (const QString& line : HisGetSqlStringList(aParams[0].toString()))
        text += line + QStringLiteral("\r\n");
    aParams[1] = text;
}

QString TmyHospitalDirectorFunction::GetSignature() {
    return QStringLiteral("function HospitalDirector(x:string): string;");
}
void TmyHospitalDirectorFunction::ExecuteFunction(ReportFunctionParams& aParams) { aParams[1] = QString(); }

QString TmyDrugDepCheifFunction::GetSignature() {
    return QStringLiteral("function DrugDepCheif(x:string): string;");
}
void TmyDrugDepCheifFunction::ExecuteFunction(ReportFunctionParams& aParams) { aParams[1] = QString(); }

QString TmyDrugStockCheifFunction::GetSignature() {
    return QStringLiteral("function DrugStockCheif(x:string): string;");
}
void TmyDrugStockCheifFunction::ExecuteFunction(ReportFunctionParams& aParams) { aParams[1] = QString(); }

QString TmyUUDecodeFunction::GetSignature() { return QStringLiteral("function UUDecode(S:string): string;"); }
void TmyUUDecodeFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    aParams[1] = aParams[0].toString();
}

QString TmyGetThaiAgeFunction::GetSignature() {
    return QStringLiteral("function GetThaiAge(BirthDay,VisitDay:TDateTime): string;");
}
void TmyGetThaiAgeFunction::ExecuteFunction(ReportFunctionParams& aParams) {
    aParams[2] = ThaiAgeText(dateOf(aParams[0]), dateOf(aParams[1]));
}

QString TmyGetMultipleList::GetSignature() {
    return QStringLiteral("function GetMultipleList(sql:string): string;");
}
void TmyGetMultipleList::ExecuteFunction(ReportFunctionParams& aParams) {
    // The form lives on the stack for the modal run. The result is built from its checked items
    // after ExecModal returns; the code does not look at how the dialog was closed.
    TMultipleListQueryForm form;
    form.AddItems(HisGetSqlStringList(aParams[0].toString()));
    ExecModal(form);
    aParams[1] = MultipleListText(form.CheckedItems());
}

QString TmyGetOnlineIDFunction::GetSignature() { return QStringLiteral("function GetOnlineID: string;"); }
void TmyGetOnlineIDFunction::ExecuteFunction(ReportFunctionParams& aParams) { aParams[0] = GetOnlineId(); }

void RegisterMyRapFuncs() {
    // After the first call, this function-local flag makes later calls return at once, so no name
    // is registered twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerFunction<TmyFormatThaiDateFunction>(QStringLiteral("FormatThaiDate"));
    registerFunction<TmyThaiDayFunction>(QStringLiteral("ThaiDay"));
    registerFunction<TmyISO2DateFunction>(QStringLiteral("ISO2Date"));
    registerFunction<TmyThaiMoneyFunction>(QStringLiteral("ThaiMoney"));
    registerFunction<TmyGetUserParameterFunction>(QStringLiteral("GetUserParameter"));
    registerFunction<TmyGetSQLStringFunction>(QStringLiteral("GetSQLStringData"));
    registerFunction<TmyGetCurrentUserFunction>(QStringLiteral("GetCurrentUser"));
    registerFunction<TmyGetSQLDateFunction>(QStringLiteral("GetSQLDateData"));
    registerFunction<TmyGetSQLIntegerFunction>(QStringLiteral("GetSQLIntegerData"));
    registerFunction<TmyGetSQLDoubleFunction>(QStringLiteral("GetSQLDoubleData"));
    registerFunction<TmyGetSQLSubQueryDataFunction>(QStringLiteral("GetSQLSubQueryData"));
    registerFunction<TmyGetPickupListFunction>(QStringLiteral("GetPickupList"));
    registerFunction<TmyInputQueryFunction>(QStringLiteral("InputQuery"));
    registerFunction<TmyChangeReportSQLFunction>(QStringLiteral("ChangeReportSQL"));
    // The sequence 0 to LinkPipelineCount-1 becomes the names ChangeDBPipeLineLink1SQL to
    // ChangeDBPipeLineLink<LinkPipelineCount>SQL. They are registered between ChangeReportSQL and
    // GetDateRangeDialog.
    registerLinkFunctions(std::make_integer_sequence<int, LinkPipelineCount>());
    registerFunction<TmyGetDateRangeDialogFunction>(QStringLiteral("GetDateRangeDialog"));
    registerFunction<TmyGetDateTimeRangeDialogFunction>(QStringLiteral("GetDateTimeRangeDialog"));
    registerFunction<TmyThaiMonthFunction>(QStringLiteral("ThaiMonth"));
    registerFunction<TmyThaiYearFunction>(QStringLiteral("ThaiYear"));
    registerFunction<TmyHospitalNameFunction>(QStringLiteral("HospitalName"));
    registerFunction<TmySearchOPDPatientFunction>(QStringLiteral("SearchOPDPatient"));
    registerFunction<TmySearchIPDPatientFunction>(QStringLiteral("SearchIPDPatient"));
    registerFunction<TmyGetPatientAddressFunction>(QStringLiteral("GetPatientAddress"));
    registerFunction<TmyGetListFromQueryFunction>(QStringLiteral("GetListFromQuery"));
    registerFunction<TmyHospitalDirectorFunction>(QStringLiteral("HospitalDirector"));
    registerFunction<TmyDrugDepCheifFunction>(QStringLiteral("DrugDepCheif"));
    registerFunction<TmyDrugStockCheifFunction>(QStringLiteral("DrugStockCheif"));
    registerFunction<TmyUUDecodeFunction>(QStringLiteral("UUDecode"));
    registerFunction<TmyGetThaiAgeFunction>(QStringLiteral("GetThaiAge"));
    registerFunction<TmyGetMultipleList>(QStringLiteral("GetMultipleList"));
    registerFunction<TmyGetOnlineIDFunction>(QStringLiteral("GetOnlineID"));
}
