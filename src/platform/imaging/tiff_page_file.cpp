#include "platform/imaging/tiff_page_file.h"

#include "platform/imaging/tiff_directory.h"

#include <algorithm>
#include <functional>

namespace {

using PageWriter = std::function<void(TiffHandle& out)>;

void writeThroughTemporary(const QString& path, const std::function<void(TiffHandle&)>& body) {
    WriteTiffThroughTemporary(path, "w", body);
}

void insertWith(const QString& path, int index, const PageWriter& writePage) {
    TiffHandle in(path, "r");
    const int count = in.pageCount();
    const int at = std::clamp(index, 0, count);
    writeThroughTemporary(path, [&](TiffHandle& out) {
        for (int i = 0; i < count; ++i) {
            if (i == at)
                writePage(out);
            in.check(TIFFSetDirectory(in.get(), tdir_t(i)) == 1, "cannot read the page directory");
            CopyTiffDirectoryRaw(in, out);
        }
        if (at == count)
            writePage(out);
    });
}

PageWriter pageFrom(const QString& source, int sourceIndex, std::unique_ptr<TiffPageReader>& reader) {
    reader = std::make_unique<TiffPageReader>(source);
    TiffPageReader* r = reader.get();
    if (r->isPageFileFormat(sourceIndex))
        return [r, sourceIndex](TiffHandle& out) { CopyTiffDirectoryRaw(r->select(sourceIndex), out); };
    auto page = std::make_shared<PageImage>(r->read(sourceIndex));
    return [page](TiffHandle& out) { WritePageFileDirectory(out, *page); };
}

} // namespace

TiffPageReader::TiffPageReader(const QString& path)
    : m_tiff(std::make_unique<TiffHandle>(path, "r")), m_count(m_tiff->pageCount()) {}

TiffPageReader::~TiffPageReader() = default;

const TiffHandle& TiffPageReader::select(int index) {
    if (index < 0 || index >= m_count)
        m_tiff->fail(QStringLiteral("there is no page %1").arg(index + 1));
    m_tiff->check(TIFFSetDirectory(m_tiff->get(), tdir_t(index)) == 1, "cannot read the page directory");
    return *m_tiff;
}

PageImage TiffPageReader::read(int index) { return ReadTiffDirectory(select(index)); }

bool TiffPageReader::isPageFileFormat(int index) { return IsPageFileDirectory(select(index)); }

int TiffPageCount(const QString& path) { return TiffPageReader(path).count(); }

PageImage ReadTiffPage(const QString& path, int index) { return TiffPageReader(path).read(index); }

void WritePageFile(const QString& path, const PageImage& page) {
    writeThroughTemporary(path, [&](TiffHandle& out) { WritePageFileDirectory(out, page); });
}

void InsertPageFilePage(const QString& path, int index, const PageImage& page) {
    insertWith(path, index, [&](TiffHandle& out) { WritePageFileDirectory(out, page); });
}

void WritePageFileFrom(const QString& path, const QString& source, int sourceIndex) {
    std::unique_ptr<TiffPageReader> reader;
    const PageWriter write = pageFrom(source, sourceIndex, reader);
    writeThroughTemporary(path, write);
}

void InsertPageFileFrom(const QString& path, int index, const QString& source, int sourceIndex) {
    std::unique_ptr<TiffPageReader> reader;
    const PageWriter write = pageFrom(source, sourceIndex, reader);
    insertWith(path, index, write);
}
