#pragma once
// The print routines: a template printed by name into page images for the inpatient capture,
// into the OPD capture (not in this program: no page, a message), through the archive store's print
// form, and the printer placeholder.
#include "core/report_printing.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class TReportPrintRoutines : public ReportPrinting {
public:
    // The first two page images of the report, in report order; values10 are p1 ... p10.
    QList<QImage> PrintReportToIpdScanView(const QString& name, const QStringList& values10) override;
    void PrintReportToScanView(const QString& name, const QStringList& values10) override;
};

// The routines installed by the reports' registration.
TReportPrintRoutines& ReportPrintRoutines();

// Shows TReportPrintForm_other modally for the archive store's template.
void PrintReportByName(const QString& ReportName);
// Takes nine texts and does nothing.
void PrintReportToPrinter(const QString& p1, const QString& p2, const QString& p3, const QString& p4,
                          const QString& p5, const QString& p6, const QString& p7, const QString& p8,
                          const QString& p9);
