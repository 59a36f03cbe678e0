/*
 * Declares one static-only struct per report function and ties each one to a listing category
 * through the struct it inherits. The three Tra* bases hold only a constexpr Category, which
 * registerFunction reads as F::Category. The macro stamps out a struct with the two static
 * members, so each macro line declares one function. The ChangeDBPipeLineLink family is a class
 * template instead, so its signature text and body receive N at compile time; its body forwards to
 * ChangeLinkPipelineSql.
 */
#pragma once
// The program's functions of the report language. Each class gives its declaration (GetSignature)
// and its body (ExecuteFunction, over the values by index: the parameters in declaration order, then
// the result); its base gives the category it is listed under.
#include "platform/report/report_functions.h"

// The base chooses only the listing category, not the return type. Several String-listed functions
// return other types, such as the boolean GetDateRangeDialog.
struct TraStringFunction {
    static constexpr ReportFunctionCategory Category = ReportFunctionCategory::String;
};
struct TraDateTimeFunction {
    static constexpr ReportFunctionCategory Category = ReportFunctionCategory::DateTime;
};
struct TraMathFunction {
    static constexpr ReportFunctionCategory Category = ReportFunctionCategory::Math;
};

// The macro only declares; both members are defined in myRapFuncs.cpp. The macro is undefined
// after the list so it does not reach files that include this header.
#define QUORALIS_REPORT_FUNCTION(ClassName, Base)                                                            \
    struct ClassName : Base {                                                                                \
        static QString GetSignature();                                                                       \
        static void ExecuteFunction(ReportFunctionParams& aParams);                                          \
    };

QUORALIS_REPORT_FUNCTION(TmyFormatThaiDateFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyThaiDayFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyISO2DateFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyThaiMoneyFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetUserParameterFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetSQLStringFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetCurrentUserFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetSQLDateFunction, TraDateTimeFunction)
QUORALIS_REPORT_FUNCTION(TmyGetSQLIntegerFunction, TraMathFunction)
QUORALIS_REPORT_FUNCTION(TmyGetSQLDoubleFunction, TraMathFunction)
QUORALIS_REPORT_FUNCTION(TmyGetSQLSubQueryDataFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetPickupListFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyInputQueryFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyChangeReportSQLFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetDateRangeDialogFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetDateTimeRangeDialogFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyThaiMonthFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyThaiYearFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyHospitalNameFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmySearchOPDPatientFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmySearchIPDPatientFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetPatientAddressFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetListFromQueryFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyHospitalDirectorFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyDrugDepCheifFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyDrugStockCheifFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyUUDecodeFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetThaiAgeFunction, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetMultipleList, TraStringFunction)
QUORALIS_REPORT_FUNCTION(TmyGetOnlineIDFunction, TraStringFunction)

#undef QUORALIS_REPORT_FUNCTION

// ChangeDBPipeLineLink<N>SQL: fills DBPipeLineLinkCDS<N> of the innermost report run scope.
template <int N> struct TmyChangeDBPipeLineSQLFunction : TraStringFunction {
    // N is substituted into the declaration text: N = 3 gives "function
    // ChangeDBPipeLineLink3SQL(sql:string): string;".
    static QString GetSignature() {
        return QStringLiteral("function ChangeDBPipeLineLink%1SQL(sql:string): string;").arg(N);
    }
    static void ExecuteFunction(ReportFunctionParams& aParams);
};
using TmyChangeDBPipeLine1SQLFunction = TmyChangeDBPipeLineSQLFunction<1>;
using TmyChangeDBPipeLine2SQLFunction = TmyChangeDBPipeLineSQLFunction<2>;
using TmyChangeDBPipeLine3SQLFunction = TmyChangeDBPipeLineSQLFunction<3>;
using TmyChangeDBPipeLine4SQLFunction = TmyChangeDBPipeLineSQLFunction<4>;
using TmyChangeDBPipeLine5SQLFunction = TmyChangeDBPipeLineSQLFunction<5>;
using TmyChangeDBPipeLine6SQLFunction = TmyChangeDBPipeLineSQLFunction<6>;
using TmyChangeDBPipeLine7SQLFunction = TmyChangeDBPipeLineSQLFunction<7>;
using TmyChangeDBPipeLine8SQLFunction = TmyChangeDBPipeLineSQLFunction<8>;
using TmyChangeDBPipeLine9SQLFunction = TmyChangeDBPipeLineSQLFunction<9>;
using TmyChangeDBPipeLine10SQLFunction = TmyChangeDBPipeLineSQLFunction<10>;

// Fills link dataset n of the innermost report run scope with the rows of the hospital statement;
// throws ReportError outside every scope.
void ChangeLinkPipelineSql(int n, const QString& sql);
// This body lives in the header because it belongs to a template. Slot 0 is the statement, and
// slot 1 gets an empty string after a successful fill. A missing run scope lets ReportError
// propagate out of the call.
template <int N> void TmyChangeDBPipeLineSQLFunction<N>::ExecuteFunction(ReportFunctionParams& aParams) {
    ChangeLinkPipelineSql(N, aParams[0].toString());
    aParams[1] = QString();
}

// Registers the 40 functions with ReportFunctions(), in their order; once, however often it is called.
void RegisterMyRapFuncs();
