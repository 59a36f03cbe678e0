/*
 * Turns each page of a TIFF file into a PdfPageSource: joined JPEG bytes when its strips join,
 * otherwise its decoded pixels. Worker threads prepare pages by stride while the caller takes them
 * strictly in order. PreparedPages guards the page slots, ready flags and first failure with one
 * mutex. take blocks until its page is ready or any worker has failed.
 */
#include "platform/imaging/page_file_pdf.h"

#include "platform/imaging/pdf_jpeg.h"
#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_page_file.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

PdfPageSource pdfPage(const TiffHandle& in) {
    if (const std::optional<TiffJpegStrips> strips = ReadTiffJpegStrips(in)) {
        QByteArray joined = JoinJpegStrips(strips->tables, strips->strips, strips->width, strips->height,
                                           strips->rowsPerStrip);
        // An empty join means the strips do not join, so the page falls back to decoding the
        // directory.
        if (!joined.isEmpty())
            return {strips->width, strips->height, strips->xDpi, strips->yDpi, std::move(joined), {}};
    }
    const PageImage page = ReadTiffDirectory(in);
    return {page.pixels.width(), page.pixels.height(), page.xDpi, page.yDpi, {}, page.pixels};
}

// The pages of a file, prepared by threads in turn and handed over in their order as each is ready.
class PreparedPages {
public:
    PreparedPages(const QString& path, int threads)
        : m_pages(static_cast<size_t>(TiffPageCount(path))), m_ready(m_pages.size(), false) {
        // Between 1 and the page count: 8 threads on a 3-page file start 3, and an empty file
        // still starts one, which finds nothing to do.
        const int workers = std::clamp(threads, 1, std::max(int(m_pages.size()), 1));
        for (int k = 0; k < workers; ++k)
            m_workers.emplace_back([this, path, k, workers] { prepare(path, k, workers); });
    }

    int count() const { return int(m_pages.size()); }

    // Page index once it is ready; rethrows the failure of a worker.
    PdfPageSource take(int index) {
        std::unique_lock lock(m_mutex);
        // Any worker's failure is rethrown, even when this page is ready.
        m_changed.wait(lock, [&] { return m_ready[size_t(index)] || m_failure; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        // Moved out, so each page can be taken only once.
        return std::move(m_pages[size_t(index)]);
    }

private:
    // Pages first, first + step, ... of the file.
    void prepare(const QString& path, int first, int step) {
        try {
            // Each worker opens its own reader; worker k of 3 takes pages k, k + 3, k + 6 and so
            // on, and stops once any worker has failed.
            TiffPageReader reader(path);
            for (size_t i = size_t(first); i < m_pages.size() && !failed(); i += size_t(step)) {
                PdfPageSource page = pdfPage(reader.select(int(i)));
                // The page is prepared without the lock, which is held only to store it.
                const std::lock_guard lock(m_mutex);
                m_pages[i] = std::move(page);
                m_ready[i] = true;
                m_changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            // Only the first failure is kept.
            if (!m_failure)
                m_failure = std::current_exception();
            m_changed.notify_all();
        }
    }

    bool failed() {
        const std::lock_guard lock(m_mutex);
        return bool(m_failure);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PdfPageSource> m_pages;
    std::vector<bool> m_ready;
    std::exception_ptr m_failure;
    std::vector<std::jthread> m_workers; // last: joined before the pages go
};

} // namespace

QByteArray PageFilePdf(const QString& path, int threads, const std::function<void(int)>& progress) {
    PreparedPages pages(path, threads);
    PdfWriter writer(PdfPageForm::StoredPages);
    for (int i = 0; i < pages.count(); ++i) {
        // Pages are written as they become ready, so writing overlaps preparing; 4 pages report
        // 25, 50, 75 and 100.
        writer.addPage(pages.take(i));
        if (progress)
            progress((i + 1) * 100 / pages.count());
    }
    return writer.toBytes();
}

std::vector<PdfPageSource> PageFilePdfPages(const QString& path, int threads) {
    PreparedPages prepared(path, threads);
    std::vector<PdfPageSource> pages;
    for (int i = 0; i < prepared.count(); ++i)
        pages.push_back(prepared.take(i));
    return pages;
}
