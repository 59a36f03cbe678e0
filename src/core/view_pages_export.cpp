/*
 * Writes the pages of a PageList out, either as PDF bytes through a PdfWriter or as a page file
 * built from each page's cache file by an encoder batch and written once.
 */
#include "core/view_pages_export.h"

#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/page_list.h"

#include <stdexcept>

QByteArray PagesPdf(const PageList& pages, PdfPageForm form, const std::function<void(int)>& progress) {
    PdfWriter writer(form);
    for (int i = 0; i < pages.count(); ++i) {
        const PageImage page = pages.page(i);
        writer.addPage({page.pixels.width(), page.pixels.height(), page.xDpi, page.yDpi, {}, page.pixels});
        if (progress)
            progress((i + 1) * 100 / pages.count());
    }
    return writer.toBytes();
}

void SavePagesAsPageFile(const PageList& pages, const QString& path) {
    if (pages.isEmpty())
        throw std::runtime_error("There are no pages to save");
    EncodedBatchPages encoded(path);
    PageFileBatch file;
    for (int i = 0; i < pages.count(); ++i) {
        encoded.addFile(pages.cacheFile(i));
        if (i == 0)
            file.startFile(path, 0);
        else
            file.insertPage(path, i, i);
    }
    file.write(encoded);
}
