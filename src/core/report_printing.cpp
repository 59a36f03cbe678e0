/*
 * Holds the installed ReportPrinting pointer, which it does not own, and a function-local static
 * ReportParameters that is created on first use and shared for the life of the process.
 */
#include "core/report_printing.h"

namespace {
ReportPrinting* installedPrinting = nullptr;
}

const QString NoOpdScanViewMessage = QStringLiteral("ไม่มีหน้าจอ Scanner ผู้ป่วยนอกเปิดอยู่ จึงไม่มีหน้ารายงานที่จะเพิ่ม");

void InstallReportPrinting(ReportPrinting* printing) { installedPrinting = printing; }

ReportPrinting* CurrentReportPrinting() { return installedPrinting; }

ReportParameters& HospitalReportParameters() {
    static ReportParameters parameters;
    return parameters;
}
