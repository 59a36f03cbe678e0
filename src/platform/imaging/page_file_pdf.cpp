#include "platform/imaging/page_file_pdf.h"

#include "platform/imaging/pdf_jpeg.h"
#include "platform/imaging/pdf_writer.h"
#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_page_file.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

PdfPageSource pdfPage(const TiffHandle& in) {
    if (const std::optional<TiffJpegStrips> strips = ReadTiffJpegStrips(in)) {
        QByteArray joined = JoinJpegStrips(strips->tables, strips->strips, strips->width, strips->height,
                                           strips->rowsPerStrip);
        if (!joined.isEmpty())
            return {strips->width, strips->height, strips->xDpi, strips->yDpi, std::move(joined), {}};
    }
    const PageImage page = ReadTiffDirectory(in);
    return {page.pixels.width(), page.pixels.height(), page.xDpi, page.yDpi, {}, page.pixels};
}

// Pages first, first + step, ... of the file into their places.
void preparePages(const QString& path, int first, int step, std::vector<PdfPageSource>& pages) {
    TiffPageReader reader(path);
    for (size_t i = size_t(first); i < pages.size(); i += size_t(step))
        pages[i] = pdfPage(reader.select(int(i)));
}

} // namespace

QByteArray PageFilePdf(const QString& path, int threads) {
    std::vector<PdfPageSource> pages(static_cast<size_t>(TiffPageCount(path)));
    const int workers = std::clamp(threads, 1, std::max(int(pages.size()), 1));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(workers));
    std::vector<std::thread> running;
    for (int k = 0; k < workers; ++k)
        running.emplace_back([&, k] {
            try {
                preparePages(path, k, workers, pages);
            } catch (...) {
                failures[size_t(k)] = std::current_exception();
            }
        });
    for (std::thread& worker : running)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    PdfWriter writer(PdfPageForm::StoredPages);
    for (PdfPageSource& page : pages) {
        writer.addPage(page);
        page = {};
    }
    return writer.toBytes();
}
