#pragma once
// Output devices of a generated report: PDF file, printer (with the print dialog) and JPEG pages.
#include "platform/report/report_document.h"

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// Writes the pages as one PDF, fonts embedded, its text the text drawn (as text extraction reads it);
// through a temporary sibling of the file.
void WriteReportPdf(const ReportDocument& document, const QString& fileName,
                    const QString& title = QStringLiteral("Report"));

// Prints pages from..to (counted from 1; 0 and 0 for all) on the printer as it is set up. A printer
// that prints to a file writes a PDF as WriteReportPdf does, through a temporary sibling of that file.
void PrintReportDocument(const ReportDocument& document, QPrinter& printer, int fromPage = 0, int toPage = 0);

// What a print dialog chose, for the next dialog to open on: the printer, the page range and the copies.
struct ReportPrintChoice {
    QString printerName; // empty: the default printer
    bool pageRange = false;
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
    bool collate = false;
};
ReportPrintChoice ReportPrintChoiceOf(const QPrinter& printer);
// Sets the printer up as the choice was made; the pages of a range beyond the last page are cut off.
void ApplyReportPrintChoice(const ReportPrintChoice& choice, QPrinter& printer);

// The print dialog for the document's pages on the printer (opened through ExecModal), on the page
// range the printer holds, else on all pages. False when cancelled.
bool AskReportPrinter(const ReportDocument& document, QPrinter& printer, QWidget* parent,
                      bool allowPrintToFile);
// Prints the pages of the range chosen in the print dialog.
void PrintReportChosenPages(const ReportDocument& document, QPrinter& printer);

// The print dialog, opened on the earlier choice when one is given, and, when it is accepted, the
// print; the choice then becomes the one just made. False when cancelled.
bool PrintReportWithDialog(const ReportDocument& document, QWidget* parent, bool allowPrintToFile,
                           const QString& title = QStringLiteral("Report"),
                           ReportPrintChoice* choice = nullptr);

struct JpegPageOptions {
    // Each image is the page's size in screen pixels times the scale.
    double scale = 1.8;
    double screenDpi = 0; // 0: the screen's
    bool grey = true;     // 8-bit grey, else 24-bit colour
    int quality = -1;     // JPEG quality 0..100, -1 the writer's default
};

// Pixel size of a page image: the page in whole screen pixels, times the scale, rounded.
QSize JpegPageSize(int widthUm, int heightUm, const JpegPageOptions& options);

// One JPEG per page beside fileName: "JPG.jpg" gives "JPG_1.jpg", "JPG_2.jpg", ... Returns the paths.
QStringList WriteReportJpegPages(const ReportDocument& document, const QString& fileName,
                                 const JpegPageOptions& options = {});
