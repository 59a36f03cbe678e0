#pragma once
// One report: its layout, the file its template is saved to and loaded from, the pipelines it reads
// and the device it prints to. Its code runs in the script interpreter (ReportScriptRunner) with the
// program's report functions (ReportFunctions()) whenever it generates.
#include "platform/report/report_devices.h"
#include "platform/report/report_document.h"
#include "platform/report/report_pipeline.h"
#include "platform/report/report_template.h"

class QWidget;

enum class ReportDeviceType { Screen, Printer, PdfFile };

struct ReportOutputSettings {
    // Screen: the print dialog first when it is shown, then the file chosen there or else the modal
    // preview, whose Print button opens the print dialog again; without the dialog the preview alone.
    // Printer: the print dialog (or the default printer without it). PdfFile: the file textFileName.
    ReportDeviceType deviceType = ReportDeviceType::Screen;
    bool showPrintDialog = false;
    bool allowPrintToFile = true;
    QString textFileName;
    QString documentName = QStringLiteral("Report");
};

class Report {
public:
    Report();

    ReportTemplate& layout() { return m_layout; }
    const ReportTemplate& layout() const { return m_layout; }
    void setLayout(ReportTemplate layout) { m_layout = std::move(layout); }
    // Replaces the layout by a new, empty one.
    void newLayout();

    const QString& templateFileName() const { return m_templateFileName; }
    void setTemplateFileName(const QString& fileName) { m_templateFileName = fileName; }
    // Through the template file name; throw ReportError (the layout stays as it was when loading fails).
    void loadTemplate();
    void saveTemplate() const;

    ReportPipelines& pipelines() { return m_pipelines; }
    const ReportPipelines& pipelines() const { return m_pipelines; }

    ReportOutputSettings& output() { return m_output; }
    // Back to the screen device without the print dialog, printing to a file allowed.
    void resetDevices() { m_output = ReportOutputSettings(); }

    ReportDocument generate();
    // Generates and sends the pages to the output device. False when the print dialog was cancelled.
    bool print(QWidget* parent = nullptr);
    // Generates and writes the pages as JPEG files named after fileName; returns their paths.
    QStringList printToJpeg(const QString& fileName, const JpegPageOptions& options = {});

private:
    bool printToScreen(const ReportDocument& document, QWidget* parent);

    ReportTemplate m_layout;
    QString m_templateFileName;
    ReportPipelines m_pipelines;
    ReportOutputSettings m_output;
};

// Shows the pages in the modal preview (through ExecModal); its print dialog opens on the choice of
// the print dialog before it.
void ShowReportPreview(const ReportDocument& document, bool allowPrintToFile, QWidget* parent = nullptr,
                       const ReportPrintChoice& choice = {});
