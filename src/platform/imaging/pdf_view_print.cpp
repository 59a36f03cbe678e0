/*
 * Prints a PDF or a list of page images through QPrinter. PDF printing reloads the bytes with the
 * QPainter backend, collects the page sizes and hands them to printFittedSheets, which starts one
 * sheet for each page of the printer's range, turns it to the page's orientation and paints the
 * page fitted into the printable area. Image pages are printed one a sheet the same way, or laid
 * out four to a sheet in a preview. A sheet the printer refuses to start throws
 * std::runtime_error.
 */
#include "platform/imaging/pdf_view_print.h"

#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <functional>
#include <poppler-qt6.h>
#include <stdexcept>
#include <vector>

namespace {

// Finer than this a sheet gains nothing from a scanned page.
constexpr double kSheetDpi = 300;
// In inches; PrintThumbnailSheets converts them to device pixels with the printer's resolution.
constexpr double kThumbnailMarginInches = 0.5;
constexpr double kThumbnailSpacingInches = 0.5;
constexpr int kThumbnailColumns = 2;
constexpr int kThumbnailRows = 2;

// The largest scale keeping the aspect ratio, centred: a size of 100 by 200 in a 400 by 400 area
// becomes 200 by 400 at x 100.
QRectF fitted(const QSizeF& size, const QRectF& area) {
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    const QSizeF shown = size * scale;
    return {area.center() - QPointF(shown.width() / 2, shown.height() / 2), shown};
}

// The pages of the printer's range (1-based, as the dialog gives it), else all, 0-based.
std::vector<int> printedPages(const QPrinter& printer, int count) {
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, std::max(first, printer.toPage()));
    }
    std::vector<int> pages;
    for (int page = first; page <= last; ++page)
        pages.push_back(page - 1);
    return pages;
}

// The first sheet opens the painter on the printer and later sheets ask for a new page; the render
// hint is set after begin, which resets the painter's state.
void startSheet(QPainter& painter, QPrinter& printer, bool first) {
    const bool started = first ? painter.begin(&printer) : printer.newPage();
    if (!started)
        throw std::runtime_error("The printer did not take the page");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

using SheetPainter = std::function<void(QPainter&, int page, const QRectF& target)>;

// One page a sheet, turned to the page's orientation, fitted and centred in the printable area.
void printFittedSheets(QPrinter& printer, const std::vector<QSizeF>& sizes, const SheetPainter& paint) {
    const std::vector<int> pages = printedPages(printer, int(sizes.size()));
    QPainter painter;
    for (size_t n = 0; n < pages.size(); ++n) {
        const QSizeF size = sizes[size_t(pages[n])];
        printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
        startSheet(painter, printer, n == 0);
        const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
        paint(painter, pages[n], fitted(size, area));
    }
}

// The image scaled down to the sheet's useful resolution at the size it is printed.
QImage sheetImage(const QImage& image, const QRectF& target, int printerDpi) {
    const QSize useful = (target.size() * std::min(1.0, kSheetDpi / printerDpi)).toSize();
    if (image.width() <= useful.width() && image.height() <= useful.height())
        return image;
    return image.scaled(useful, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The QPainter backend is what lets renderToPainter draw the page; locked documents are refused.
std::unique_ptr<Poppler::Document> printableDocument(const QByteArray& pdf) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked())
        throw std::runtime_error("The PDF document cannot be read");
    document->setRenderBackend(Poppler::Document::QPainterBackend);
    document->setRenderHint(Poppler::Document::Antialiasing);
    return document;
}

// The page drawn into the target (device pixels); where the drawing backend cannot draw the page,
// a rendering of it at the sheet's useful resolution.
void paintPdfPage(QPainter& painter, const Poppler::Page& page, const QRectF& target) {
    const double dpi = 72.0 * target.width() / page.pageSizeF().width();
    painter.save();
    const QRect placed = target.toAlignedRect();
    painter.setViewport(placed);
    painter.setWindow(QRect(QPoint(0, 0), placed.size()));
    const bool drawn = page.renderToPainter(&painter, dpi, dpi);
    painter.restore();
    if (!drawn) {
        const double sheetDpi = dpi * std::min(1.0, kSheetDpi / painter.device()->logicalDpiX());
        painter.drawImage(target, page.renderToImage(sheetDpi, sheetDpi));
    }
}

} // namespace

void PrintPdfDocument(const QByteArray& pdf, QPrinter& printer) {
    const std::unique_ptr<Poppler::Document> document = printableDocument(pdf);
    std::vector<QSizeF> sizes;
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        // A page that cannot be opened gets a fallback size and its sheet stays blank.
        sizes.push_back(page ? page->pageSizeF() : QSizeF(595, 842));
    }
    printFittedSheets(printer, sizes, [&](QPainter& painter, int index, const QRectF& target) {
        if (const std::unique_ptr<Poppler::Page> page = document->page(index))
            paintPdfPage(painter, *page, target);
    });
}

// The page count is taken from a first load of the bytes to limit the dialog's page range, which
// is at least 1 to 1.
bool PrintPdfThroughDialog(const QByteArray& pdf, QWidget* parent) {
    const int pages = printableDocument(pdf)->numPages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pages));
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    PrintPdfDocument(pdf, printer);
    return true;
}

// Full-page mode makes coordinates start at the paper's corner, so margins are measured from the
// paper edge. For example paper 9600 pixels wide at 1200 dpi gives margin and spacing of 600 and
// cells (9600 - 1200 - 600) / 2 = 3900 wide.
void PrintThumbnailSheets(const QList<QImage>& pages, QPrinter& printer) {
    printer.setFullPage(true);
    constexpr int perSheet = kThumbnailColumns * kThumbnailRows;
    QPainter painter;
    for (int index = 0; index < pages.size(); ++index) {
        if (index % perSheet == 0)
            startSheet(painter, printer, index == 0);
        const double inch = printer.resolution();
        const double margin = kThumbnailMarginInches * inch;
        const double spacing = kThumbnailSpacingInches * inch;
        const QSizeF paper = printer.paperRect(QPrinter::DevicePixel).size();
        const QSizeF cell((paper.width() - 2 * margin - (kThumbnailColumns - 1) * spacing) /
                              kThumbnailColumns,
                          (paper.height() - 2 * margin - (kThumbnailRows - 1) * spacing) / kThumbnailRows);
        const int slot = index % perSheet;
        const QPointF corner(margin + (slot % kThumbnailColumns) * (cell.width() + spacing),
                             margin + (slot / kThumbnailColumns) * (cell.height() + spacing));
        const QImage& page = pages[index];
        // A null image leaves its cell empty but still takes its slot.
        if (page.isNull())
            continue;
        const QRectF target = fitted(page.size(), QRectF(corner, cell));
        painter.drawImage(target, sheetImage(page, target, printer.resolution()));
    }
}

void ShowThumbnailPrintPreview(const QList<QImage>& pages, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Thumbnails"));
    QPrintPreviewDialog dialog(&printer, parent);
    // The preview calls this with its printer while the dialog runs, so the pages are captured by
    // reference.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&pages](QPrinter* target) {
        GuardHandler([&] { PrintThumbnailSheets(pages, *target); });
    });
    ExecModal(dialog);
}

void PrintEachPageOnce(const QList<QImage>& pages, QPrinter& printer) {
    std::vector<QSizeF> sizes;
    for (const QImage& page : pages)
        sizes.push_back(page.isNull() ? QSizeF(1, 1) : QSizeF(page.size()));
    const int printerDpi = printer.resolution();
    printFittedSheets(printer, sizes, [&](QPainter& painter, int index, const QRectF& target) {
        const QImage& page = pages[index];
        if (!page.isNull())
            painter.drawImage(target, sheetImage(page, target, printerDpi));
    });
}

bool PrintPagesThroughDialog(const QList<QImage>& pages, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    // The dialog's range runs from 1 to the image count, at least 1.
    dialog.setMinMax(1, std::max(1, int(pages.size())));
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    PrintEachPageOnce(pages, printer);
    return true;
}
