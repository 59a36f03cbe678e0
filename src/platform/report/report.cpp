/*
 * Report keeps one layout together with its template file name, pipelines and output settings.
 * generate runs the layout through GenerateReport with a fresh ReportScriptRunner, and print and
 * printToJpeg each generate anew before sending the pages to the chosen output.
 */
#include "platform/report/report.h"

#include "platform/report/report_error.h"
#include "platform/report/report_generator.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_script_runner.h"
#include "platform/report/report_template_file.h"
#include "platform/ui/modal_screens.h"

#include <QPrinter>

namespace {

void printDefault(const ReportDocument& document, const QString& documentName) {
    // Goes to the default printer, with no dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    PrintReportDocument(document, printer);
}

} // namespace

Report::Report() : m_layout(NewReportLayout()) {}

void Report::newLayout() {
    m_layout = NewReportLayout();
}

// m_layout is assigned only after LoadReportTemplateFile returns, so a throw leaves the current
// layout in place.
void Report::loadTemplate() {
    if (m_templateFileName.isEmpty())
        throw ReportError(QStringLiteral("The report has no template file"));
    m_layout = LoadReportTemplateFile(m_templateFileName);
}

void Report::saveTemplate() const {
    if (m_templateFileName.isEmpty())
        throw ReportError(QStringLiteral("The report has no template file"));
    SaveReportTemplateFile(m_layout, m_templateFileName);
}

ReportDocument Report::generate() {
    // The runner lives for one generation only, so no script state carries over between calls.
    ReportScriptRunner runner;
    return GenerateReport(m_layout, m_pipelines, &runner);
}

bool Report::print(QWidget* parent) {
    // The document is generated before any device is chosen, so a generation error throws before a
    // dialog or file appears.
    const ReportDocument document = generate();
    switch (m_output.deviceType) {
    case ReportDeviceType::Screen:
        return printToScreen(document, parent);
    case ReportDeviceType::Printer:
        if (m_output.showPrintDialog)
            return PrintReportWithDialog(document, parent, m_output.allowPrintToFile, m_output.documentName);
        printDefault(document, m_output.documentName);
        return true;
    case ReportDeviceType::PdfFile:
        WriteReportPdf(document, m_output.textFileName, m_output.documentName);
        return true;
    }
    // Reached only if deviceType holds a value outside the enum.
    return true;
}

bool Report::printToScreen(const ReportDocument& document, QWidget* parent) {
    if (!m_output.showPrintDialog) {
        ShowReportPreview(document, m_output.allowPrintToFile, parent);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_output.documentName);
    // Returns false when the user cancels the dialog.
    if (!AskReportPrinter(document, printer, parent, m_output.allowPrintToFile))
        return false;
    // An empty output file name means a real printer was chosen: the preview then opens with that
    // choice preset for its own print dialog. Otherwise the chosen pages go straight to the file.
    if (printer.outputFileName().isEmpty())
        ShowReportPreview(document, m_output.allowPrintToFile, parent, ReportPrintChoiceOf(printer));
    else
        PrintReportChosenPages(document, printer);
    return true;
}

QStringList Report::printToJpeg(const QString& fileName, const JpegPageOptions& options) {
    return WriteReportJpegPages(generate(), fileName, options);
}

void ShowReportPreview(const ReportDocument& document, bool allowPrintToFile, QWidget* parent,
                       const ReportPrintChoice& choice) {
    ReportPreviewDialog preview(document, allowPrintToFile, parent, choice);
    ExecModal(preview);
}
