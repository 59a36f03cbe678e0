#include "core/view_pages_export.h"

#include "platform/imaging/page_list.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/atomic_file.h"

#include <QFile>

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
    const QString building = TemporarySiblingPath(path);
    try {
        for (int i = 0; i < pages.count(); ++i) {
            if (i == 0)
                WritePageFileFrom(building, pages.cacheFile(i), 0);
            else
                InsertPageFileFrom(building, i, pages.cacheFile(i), 0);
        }
        CommitTemporaryFile(building, path);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
}
