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
    TiffHandle in(path, "rm");
    const int count = in.pageCount();
    const int at = std::clamp(index, 0, count);
    writeThroughTemporary(path, [&](TiffHandle& out) {
        for (int i = 0; i < count; ++i) {
            if (i == at)
                writePage(out);
            const bool read = i == 0 ? TIFFSetDirectory(in.get(), 0) == 1 : TIFFReadDirectory(in.get()) == 1;
            in.check(read, "cannot read the page directory");
            CopyTiffDirectoryRaw(in, out);
        }
        if (at == count)
            writePage(out);
    });
}

PageWriter pageFrom(TiffPageReader& source, int sourceIndex) {
    TiffPageReader* r = &source;
    if (r->isPageFileFormat(sourceIndex))
        return [r, sourceIndex](TiffHandle& out) { CopyTiffDirectoryRaw(r->select(sourceIndex), out); };
    auto page = std::make_shared<PageImage>(r->read(sourceIndex));
    return [page](TiffHandle& out) { WritePageFileDirectory(out, *page); };
}

} // namespace

TiffPageReader::TiffPageReader(const QString& path) : m_tiff(std::make_unique<TiffHandle>(path, "rm")) {}

TiffPageReader::~TiffPageReader() = default;

int TiffPageReader::count() {
    if (m_count < 0) {
        m_count = m_tiff->pageCount();
        m_current = -1;
    }
    return m_count;
}

const TiffHandle& TiffPageReader::select(int index) {
    if (index < 0 || (m_count >= 0 && index >= m_count))
        m_tiff->fail(QStringLiteral("there is no page %1").arg(index + 1));
    if (index == m_current)
        return *m_tiff;
    const bool next = m_current >= 0 && index == m_current + 1;
    m_current = -1;
    if (!(next ? TIFFReadDirectory(m_tiff->get()) : TIFFSetDirectory(m_tiff->get(), tdir_t(index))))
        m_tiff->fail(QStringLiteral("there is no readable page %1").arg(index + 1));
    m_tiff->checkClean();
    m_current = index;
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

void WritePageFileFrom(const QString& path, TiffPageReader& source, int sourceIndex) {
    writeThroughTemporary(path, pageFrom(source, sourceIndex));
}

void InsertPageFileFrom(const QString& path, int index, TiffPageReader& source, int sourceIndex) {
    insertWith(path, index, pageFrom(source, sourceIndex));
}

void WritePageFileFromAll(const QString& path, TiffPageReader& source) {
    const int count = source.count();
    writeThroughTemporary(path, [&](TiffHandle& out) {
        for (int i = 0; i < count; ++i)
            pageFrom(source, i)(out);
    });
}

void WritePageFileFrom(const QString& path, const QString& source, int sourceIndex) {
    TiffPageReader reader(source);
    WritePageFileFrom(path, reader, sourceIndex);
}

void InsertPageFileFrom(const QString& path, int index, const QString& source, int sourceIndex) {
    TiffPageReader reader(source);
    InsertPageFileFrom(path, index, reader, sourceIndex);
}
