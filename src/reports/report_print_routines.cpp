/*
 * Prints report templates by name for scripts and screens. printToPageImages holds the print lock
 * throughout. It clears old page images, picks this computer's own variant of the template, writes
 * the ten values to the parameter file and prepares a silent print form. It then binds the values
 * into the template's SQL, hands them to the template's script, runs the statements into the
 * script host's tempcds and renders the report as JPEG pages, reading back the first two.
 * PrintReportByName instead opens the archive store's print form on screen.
 */
#include "reports/report_print_routines.h"

#include "core/script_host.h"
#include "core/zev_dsdmu.h"
#include "platform/os/app_paths.h"
#include "platform/os/file_masks.h"
#include "platform/os/host_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"
#include "reports/ReportPrintU.h"
#include "reports/report_exchange_files.h"
#include "reports/report_print_run.h"
#include "reports/report_template_loaders.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <memory>
#include <stdexcept>

namespace {

// Up to ten old page images are cleared, but only this many are read back.
constexpr int FirstPagesTaken = 2;

// The variant of this computer, when the store has one.
QString printedName(const QString& name) {
    // E.g. "Discharge" on computer WARD3 looks for "Discharge--WARD3" in the hospital store first.
    const QString variant = name + QStringLiteral("--") + GetComputerNameText();
    return ReportTemplateCount(DataStore::Hospital, variant) > 0 ? variant : name;
}

std::unique_ptr<TReportPrintForm> silentForm() {
    // The silent flag is set before the form exists, and pending events are handled between each
    // step.
    HospitalReportParameters().SilentPrintMode = true;
    QCoreApplication::processEvents();
    auto form = std::make_unique<TReportPrintForm>(DataStore::Hospital);
    QCoreApplication::processEvents();
    form->setGeometry(1, 1, 50, 30);
    QCoreApplication::processEvents();
    return form;
}

void runScriptWithValues(ScriptHost& host, const QString& name, const QStringList& values) {
    ReportParameters& parameters = HospitalReportParameters();
    // A template with a script form only receives the values; a plain script runs only when its
    // source contains " main".
    if (!ReportScriptForm(DataStore::Hospital, name).isEmpty()) {
        parameters.ReportValues = values;
    } else if (host.JvInter.source().contains(QLatin1String(" main"))) {
        parameters.ReportValues = values;
        host.JvInter.run();
    }
}

// JPG_1.jpg and JPG_2.jpg as they exist; a failure is shown and the pages read so far stay.
QList<QImage> firstPageImages() {
    QList<QImage> pages;
    try {
        // The loop stops at the first missing file, so with only JPG_1 present a single image is
        // returned.
        for (int n = 1; n <= FirstPagesTaken && QFile::exists(PageImagePath(n)); ++n) {
            QImageReader reader(PageImagePath(n));
            QImage page = reader.read();
            if (page.isNull())
                throw std::runtime_error(
                    QStringLiteral("%1: %2").arg(PageImagePath(n), reader.errorString()).toStdString());
            pages.append(page);
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error = ") + QString::fromUtf8(e.what()));
    }
    return pages;
}

QList<QImage> printPages(const DataPacket& data) {
    const ReportDataModuleScope module(RBuilderDM);
    LoadModuleReport(*module, data);
    // The scope keeps this module's link datasets visible to the report functions until the pages
    // are rendered.
    const ReportRunScope scope(module->LinkDataSets());
    ReportOutputSettings& output = module->ppReport.output();
    output.deviceType = ReportDeviceType::Screen;
    output.allowPrintToFile = true;
    output.showPrintDialog = false;
    JpegPageOptions jpeg;
    jpeg.grey = true;
    jpeg.scale = 1.8;
    module->ppReport.printToJpeg(GetTempFolder() + QStringLiteral("JPG.jpg"), jpeg);
    return firstPageImages();
}

QList<QImage> printToPageImages(const QString& reportName, const QStringList& values10) {
    // Taken first, so a second print is refused before any file is touched. It is released on
    // every return and throw.
    const ReportPrintLock lock;
    ScriptHost& host = PrintScriptHost();
    for (int n = 1; n <= 10; ++n)
        DeleteFilesByMask(PageImagePath(n));
    if (ReportTemplateCount(DataStore::Hospital, reportName) == 0) {
        ShowMessage(ReportNotFoundMessage(reportName));
        return {};
    }
    const QString name = printedName(reportName);
    QStringList values = values10;
    // Shorter lists are padded with empty values and longer ones are cut, so the parameter file
    // always has ten lines.
    values.resize(10);
    host.JvInter.setSource(QString());
    WriteParamFile(values);
    const std::unique_ptr<TReportPrintForm> form = silentForm();
    form->PrepareReport(name);
    HisLoadReportTemplate(name);
    form->SqlEdit->setPlainText(ReadExchangeText(ExchangeFilePath(ExchangeFile::Sql)));
    const ReportStatements statements =
        ReportStatementsWithValues(HospitalReportParameters().ReportParamList, values);
    // The script sees the values after the statements are bound but before they run.
    runScriptWithValues(host, name, values);
    host.tempcds.Close();
    host.tempcds.SetData(RunReportStatements(DataStore::Hospital, statements));
    host.tempcds.SaveToFile(ExchangeFilePath(ExchangeFile::ReportData));
    const QList<QImage> pages = printPages(host.tempcds.Data());
    DataModule().reportds.DataSet = &host.tempcds;
    return pages;
}

} // namespace

QList<QImage> TReportPrintRoutines::PrintReportToIpdScanView(const QString& name,
                                                             const QStringList& values10) {
    return printToPageImages(name, values10);
}

// No OPD scanner form exists in this program, so no page has a view to join and nothing is printed.
// Only scripts of a running print call this; it leaves that print's files, values and interpreter alone.
void TReportPrintRoutines::PrintReportToScanView(const QString&, const QStringList&) {
    ShowMessage(NoOpdScanViewMessage);
}

TReportPrintRoutines& ReportPrintRoutines() {
    // A single instance, built on first use and kept for the life of the program.
    static TReportPrintRoutines routines;
    return routines;
}

void PrintReportByName(const QString& ReportName) {
    if (ReportTemplateCount(DataStore::Archive, ReportName) == 0) {
        ShowMessage(ReportNotFoundMessage(ReportName));
        return;
    }
    PrintScriptHost().JvInter.setSource(QString());
    ArchiveReportParameters().SilentPrintMode = false;
    QCoreApplication::processEvents();
    // The form's ownership passes to OpenScreen.
    auto form = std::make_unique<TReportPrintForm>(DataStore::Archive);
    form->PrepareReport(ReportName);
    OpenScreen(std::move(form));
}

void PrintReportToPrinter(const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, const QString&, const QString&) {}
