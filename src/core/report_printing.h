#pragma once
// Report printing as core sees it. reports/ implements the interface and installs it from its
// registration call; until then CurrentReportPrinting() is nullptr and callers offer no printing.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class ReportPrinting {
public:
    virtual ~ReportPrinting() = default;
    // Prints a template with ten values into page images; errors are thrown to the caller.
    virtual QList<QImage> PrintReportToIpdScanView(const QString& name, const QStringList& values10) = 0;
    // Prints a template into the view of the OPD scanner form.
    virtual void PrintReportToScanView(const QString& name, const QStringList& values10) = 0;
};

// Takes no ownership; nullptr uninstalls.
void InstallReportPrinting(ReportPrinting* printing);
ReportPrinting* CurrentReportPrinting();

// Shown by an OPD scan-view print when no OPD scanner form is open.
extern const QString NoOpdScanViewMessage;

// The values a report print reads, shared by the script host and the printing; neither owns them.
struct ReportParameters {
    QStringList ReportValues = QStringList(10);
    QStringList PresetValues = QStringList(10);
    QStringList ReportParamList;
    bool SilentPrintMode = false;
};

// The hospital printing's process-wide instance; tests may reset it (= ReportParameters()).
ReportParameters& HospitalReportParameters();
