/*
 * Builds generated inpatient test pages and reads them back. A private helper turns a string into
 * a black-and-white RGB32 image through zxing-cpp's Code128 writer, and Code128Page stacks those
 * symbols on a white page. TiffPageSizes reports each page's pixel size. WaitingFilesOf wraps a
 * map of names to page counts as the pair of lookups the batch planner takes.
 */
#include "tests/capture/ipd_pages.h"

#include "platform/imaging/tiff_page_file.h"

#include <QDir>
#include <QPainter>

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

namespace {

// This is the size asked of the writer; the image is built from whatever width and height the
// returned matrix has.
constexpr int SymbolWidth = 560;
constexpr int SymbolHeight = 140;
constexpr int Margin = 40;

QImage code128(const QString& code) {
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128)
                                      .setMargin(20)
                                      .encode(code.toStdString(), SymbolWidth, SymbolHeight);
    QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
    // Copies the matrix module by module: set bits become black pixels and clear bits white.
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

} // namespace

QImage Code128Page(QSize size, const QStringList& codes) {
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    int top = Margin;
    for (const QString& code : codes) {
        const QImage symbol = code128(code);
        painter.drawImage(Margin, top, symbol);
        // Each symbol starts Margin below the bottom of the one before. With a 140-row symbol, the
        // second one starts at y = 40 + 140 + 40 = 220. Symbols that run past the page bottom are
        // clipped by the painter.
        top += symbol.height() + Margin;
    }
    return page;
}

QList<QSize> TiffPageSizes(const QString& path) {
    QList<QSize> sizes;
    TiffPageReader reader(path);
    for (int i = 0; i < reader.count(); ++i)
        sizes.append(reader.read(i).pixels.size());
    return sizes;
}

IpdWaitingFiles WaitingFilesOf(const QMap<QString, int>& files) {
    // Both lambdas capture the map by value, so the lookups outlive the caller's map. A name that
    // is not in the map answers false and count 0.
    return {[files](const QString& name) { return files.contains(name); },
            [files](const QString& name) { return files.value(name); }};
}
