/*
 * Turns a finished ReportDocument into output: PDF files, printed pages and one JPEG per page.
 * Each printing or PDF path draws the same micrometre primitives through PaintReportPage, scaled
 * to the device's resolution by paintPages. PDF output, from WriteReportPdf or from a printer set
 * to print to a file, is first written to a temporary sibling. The pages are then painted a second
 * time onto a TextRunRecorder, so that commitPdf can add the drawn text to that file before it
 * replaces the target. The print-dialog helpers carry a ReportPrintChoice from one dialog to the
 * next.
 */
#include "platform/report/report_devices.h"

#include "platform/os/atomic_file.h"
#include "platform/report/pdf_actual_text.h"
#include "platform/report/report_error.h"
#include "platform/report/report_paint.h"
#include "platform/report/text_run_recorder.h"
#include "platform/ui/modal_screens.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {

// Micrometres in an inch; a device's dots per inch divided by this gives dots per micrometre.
constexpr double kUmPerInch = 25400.0;

// Paints the pages on a device whose painter starts at the paper's corner.
template <typename Device>
void paintPages(const ReportDocument& document, Device& device, QPainter& painter, int from, int to) {
    // Dots per micrometre: at 1200 dpi this is 1200 / 25400 ≈ 0.0472, so a page 210000 µm wide
    // spans about 9921 dots.
    const double scale = device.resolution() / kUmPerInch;
    for (int n = from; n <= to; ++n) {
        // from and to count from 1, and the device already stands on the first page, so a new page
        // is started only between pages.
        if (n > from)
            device.newPage();
        PaintReportPage(painter, document.pages[n - 1], scale);
    }
}

// The result of QFile::remove is dropped, so the exception commitPdf rethrows is the original one.
void removeQuietly(const QString& path) { QFile::remove(path); }

// The text runs pages from..to hand a PDF device, as its engine writes them.
QList<QStringList> textRuns(const ReportDocument& document, const QPaintDevice& pdfDevice, int from, int to) {
    // Painting the same pages through paintPages onto the recorder yields the text runs that
    // recorder.pages() returns.
    TextRunRecorder recorder(pdfDevice);
    QPainter painter(&recorder);
    paintPages(document, recorder, painter, from, to);
    painter.end();
    return recorder.pages();
}

// Gives the PDF the text drawn, then puts it in place of the target.
void commitPdf(const QString& temporary, const QList<QStringList>& runs, const QString& target) {
    // If adding the text or moving the file throws, the temporary file is deleted and the same
    // exception is rethrown.
    try {
        AddPdfActualText(temporary, runs);
        CommitTemporaryFile(temporary, target);
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
}

} // namespace

void WriteReportPdf(const ReportDocument& document, const QString& fileName, const QString& title) {
    // All painting goes to this sibling path; fileName is only reached through commitPdf.
    const QString temporary = TemporarySiblingPath(fileName);
    const int last = int(document.pages.size());
    QList<QStringList> runs;
    {
        // The writer lives only in this block, so it is gone before commitPdf reworks the
        // temporary file.
        QPdfWriter writer(temporary);
        // Dots per inch; paintPages derives its scale from this value.
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quoralis"));
        writer.setPageLayout(ReportPageLayout(document.page));
        QPainter painter;
        // A failed begin reports the target's name, not the temporary one.
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
        paintPages(document, writer, painter, 1, last);
        painter.end();
        // Recorded with the writer as the device while it still exists, over the same pages
        // 1..last just painted.
        runs = textRuns(document, writer, 1, last);
    }
    commitPdf(temporary, runs, fileName);
}

void PrintReportDocument(const ReportDocument& document, QPrinter& printer, int fromPage, int toPage) {
    const int last = int(document.pages.size());
    // The range is cut to the document: with 4 pages, 6..8 becomes 4..4, 2..9 becomes 2..4 and
    // 0..0 becomes 1..4. An empty document gives 1..0, and then nothing is painted.
    const int from = fromPage > 0 ? std::min(fromPage, last) : 1;
    const int to = toPage > 0 ? std::min(toPage, last) : last;
    const QString target = printer.outputFileName();
    // A printer printing to a file is switched to PDF and pointed at a temporary sibling, while
    // target keeps the chosen name.
    if (!target.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(TemporarySiblingPath(target));
    }
    printer.setFullPage(true);
    printer.setPageLayout(ReportPageLayout(document.page));
    QPainter painter;
    if (!painter.begin(&printer)) {
        // The chosen file name is put back before throwing, so the printer keeps it.
        printer.setOutputFileName(target);
        throw ReportError(QStringLiteral("The printer cannot print"));
    }
    if (from <= to)
        paintPages(document, printer, painter, from, to);
    painter.end();
    if (target.isEmpty())
        return;
    // The temporary path is read back from the printer before the printer's name is restored to
    // the target.
    const QString temporary = printer.outputFileName();
    printer.setOutputFileName(target);
    // The text runs cover only the pages printed, from..to.
    commitPdf(temporary, textRuns(document, printer, from, to), target);
}

ReportPrintChoice ReportPrintChoiceOf(const QPrinter& printer) {
    ReportPrintChoice choice;
    choice.printerName = printer.printerName();
    // Only an explicit page range counts; any other print range is saved as false.
    choice.pageRange = printer.printRange() == QPrinter::PageRange;
    choice.fromPage = printer.fromPage();
    choice.toPage = printer.toPage();
    choice.copies = printer.copyCount();
    choice.collate = printer.collateCopies();
    return choice;
}

void ApplyReportPrintChoice(const ReportPrintChoice& choice, QPrinter& printer) {
    // An empty name leaves the printer's current printer in place.
    if (!choice.printerName.isEmpty())
        printer.setPrinterName(choice.printerName);
    printer.setCopyCount(choice.copies);
    printer.setCollateCopies(choice.collate);
    // A range is applied only when it is marked and starts at 1 or more without running backwards;
    // otherwise the printer's own range stays.
    if (choice.pageRange && choice.fromPage > 0 && choice.fromPage <= choice.toPage) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(choice.fromPage, choice.toPage);
    }
}

bool AskReportPrinter(const ReportDocument& document, QPrinter& printer, QWidget* parent,
                      bool allowPrintToFile) {
    // At least 1, so the dialog gets a valid range even for an empty document.
    const int last = std::max(1, int(document.pages.size()));
    printer.setPageLayout(ReportPageLayout(document.page));
    // A held range that starts within the document is kept with its end cut to the last page. With
    // 5 pages, 3..9 becomes 3..5, while 7..9 falls back to 1..5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() <= last)
        printer.setFromTo(printer.fromPage(), std::min(printer.toPage(), last));
    else
        printer.setFromTo(1, last);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, last);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return ExecModal(dialog) == QDialog::Accepted;
}

void PrintReportChosenPages(const ReportDocument& document, QPrinter& printer) {
    // Any range other than a page range prints every page through the 0, 0 defaults.
    if (printer.printRange() == QPrinter::PageRange)
        PrintReportDocument(document, printer, printer.fromPage(), printer.toPage());
    else
        PrintReportDocument(document, printer);
}

bool PrintReportWithDialog(const ReportDocument& document, QWidget* parent, bool allowPrintToFile,
                           const QString& title, ReportPrintChoice* choice) {
    // A fresh printer on each call; only the choice carries settings from one call to the next.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (choice)
        ApplyReportPrintChoice(*choice, printer);
    if (!AskReportPrinter(document, printer, parent, allowPrintToFile))
        return false;
    // The choice is stored before printing, so it holds the dialog's selection even when printing
    // then throws.
    if (choice)
        *choice = ReportPrintChoiceOf(printer);
    PrintReportChosenPages(document, printer);
    return true;
}

QSize JpegPageSize(int widthUm, int heightUm, const JpegPageOptions& options) {
    // A screenDpi of 0 or below means the screen's own resolution.
    const double dpi = options.screenDpi > 0 ? options.screenDpi : ScreenPixelsPerInch();
    const auto pixels = [&](int um) {
        // Rounded to whole screen pixels first, then scaled and rounded again. 210000 µm at 96 dpi
        // is 793.7, so 794 pixels; times 1.8 is 1429.2, so 1429.
        return int(std::lround(std::lround(um / kUmPerInch * dpi) * options.scale));
    };
    return QSize(pixels(widthUm), pixels(heightUm));
}

QStringList WriteReportJpegPages(const ReportDocument& document, const QString& fileName,
                                 const JpegPageOptions& options) {
    const QFileInfo info(fileName);
    // The render resolution carries the same scale factor that JpegPageSize applies to the pixel
    // size.
    const double dpi = (options.screenDpi > 0 ? options.screenDpi : ScreenPixelsPerInch()) * options.scale;
    QStringList written;
    for (qsizetype n = 0; n < document.pages.size(); ++n) {
        const auto& page = document.pages[n];
        QImage image = RenderReportPage(page, dpi, JpegPageSize(page.width, page.height, options));
        if (options.grey)
            image = image.convertToFormat(QImage::Format_Grayscale8);
        // Each page is encoded in memory first, so a failed encoding throws before that page's
        // file is written; pages already written stay.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(options.quality);
        if (!writer.write(image))
            throw ReportError(QStringLiteral("Cannot make the page image: %1").arg(writer.errorString()));
        // The file sits in fileName's directory, with the page number counted from 1 between the
        // base name and the suffix.
        const QString path = info.dir().filePath(
            QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n + 1).arg(info.suffix()));
        // Each page's file is written on its own through WriteFileAtomically.
        WriteFileAtomically(path, buffer.data());
        written << path;
    }
    return written;
}
