/*
 * Writes page files by building a whole new file through a temporary and renaming it over the
 * target. An insert reads the old file and copies each of its pages raw, placing the new page at
 * its position. TiffPageReader keeps one read handle on a file and remembers where each page's
 * directory starts, so it can return to a page already read without walking the chain again.
 * pageFrom chooses for each source page between a raw copy and re-encoding. A second page count
 * works on bytes in memory through libtiff client procedures.
 */
#include "platform/imaging/tiff_page_file.h"

#include "platform/imaging/tiff_directory.h"

#include <QFile>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

using PageWriter = std::function<void(TiffHandle& out)>;

void writeThroughTemporary(const QString& path, const std::function<void(TiffHandle&)>& body) {
    // Mode "w" writes a classic TIFF, with Synced durability by default.
    WriteTiffThroughTemporary(path, "w", body);
}

void insertWith(const QString& path, int index, const PageWriter& writePage) {
    TiffHandle in(path, "rm");
    const int count = in.pageCount();
    // Example: with 3 pages, index 7 clamps to 3 and the page is appended after the loop, and
    // index -2 clamps to 0. An empty file skips the loop and gets the page at the end.
    const int at = std::clamp(index, 0, count);
    writeThroughTemporary(path, [&](TiffHandle& out) {
        for (int i = 0; i < count; ++i) {
            if (i == at)
                writePage(out);
            // The first page is selected explicitly; after that each page's directory follows the
            // previous one.
            const bool read = i == 0 ? TIFFSetDirectory(in.get(), 0) == 1 : TIFFReadDirectory(in.get()) == 1;
            in.check(read, "cannot read the page directory");
            CopyTiffDirectoryRaw(in, out);
        }
        if (at == count)
            writePage(out);
    });
}

// The raw-copy writer keeps a pointer to the reader and selects the page only when it runs, so the
// reader must outlive it. A page needing re-encoding is decoded now and held in a shared_ptr, so
// copies of the std::function share one image.
PageWriter pageFrom(TiffPageReader& source, int sourceIndex) {
    TiffPageReader* r = &source;
    if (r->isPageFileFormat(sourceIndex))
        return [r, sourceIndex](TiffHandle& out) { CopyTiffDirectoryRaw(r->select(sourceIndex), out); };
    auto page = std::make_shared<PageImage>(r->read(sourceIndex));
    return [page](TiffHandle& out) { WritePageFileDirectory(out, *page); };
}

// A read-only view of bytes in memory for libtiff's client procedures.
struct MemoryStream {
    const QByteArray& bytes;
    toff_t position = 0;
    std::string error;

    static MemoryStream& of(thandle_t handle) { return *static_cast<MemoryStream*>(handle); }
    static tmsize_t read(thandle_t handle, void* buffer, tmsize_t size) {
        MemoryStream& m = of(handle);
        const toff_t length = toff_t(m.bytes.size());
        // Reads at or past the end return 0 bytes. Otherwise the count is clamped to what is left:
        // 100 bytes at position 90 with 20 asked gives 10.
        const toff_t n = m.position >= length ? 0 : std::min<toff_t>(toff_t(size), length - m.position);
        std::memcpy(buffer, m.bytes.constData() + m.position, size_t(n));
        m.position += n;
        return tmsize_t(n);
    }
    // The stream is read-only, so every write fails.
    static tmsize_t write(thandle_t, void*, tmsize_t) { return -1; }
    static toff_t seek(thandle_t handle, toff_t offset, int whence) {
        MemoryStream& m = of(handle);
        // SEEK_SET, and any other whence, counts from 0.
        const toff_t base = whence == SEEK_CUR ? m.position : whence == SEEK_END ? toff_t(m.bytes.size()) : 0;
        m.position = base + offset;
        return m.position;
    }
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t handle) { return toff_t(of(handle).bytes.size()); }
    static int onError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
        char buffer[1024];
        std::vsnprintf(buffer, sizeof buffer, fmt, ap);
        static_cast<MemoryStream*>(user)->error = buffer;
        return 1;
    }
    static int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }
};

} // namespace

TiffPageReader::TiffPageReader(const QString& path)
    : m_tiff(std::make_unique<TiffHandle>(path, "rm")), m_places{TIFFCurrentDirOffset(m_tiff->get())} {}

TiffPageReader::~TiffPageReader() = default;

int TiffPageReader::count() {
    // Counting walks every directory and leaves libtiff on another one, so m_current becomes -1 to
    // force the next select to reposition.
    if (m_count < 0) {
        m_count = m_tiff->pageCount();
        m_current = -1;
    }
    return m_count;
}

const TiffHandle& TiffPageReader::select(int index) {
    // Until count() has run, only negative indexes are rejected here; an index past the end fails
    // in moveTo. The message numbers pages from 1.
    if (index < 0 || (m_count >= 0 && index >= m_count))
        m_tiff->fail(QStringLiteral("there is no page %1").arg(index + 1));
    if (index == m_current)
        return *m_tiff;
    // m_current stays -1 during the move, so a failed move leaves no page taken for current.
    const int from = std::exchange(m_current, -1);
    if (!moveTo(from, index))
        m_tiff->fail(QStringLiteral("there is no readable page %1").arg(index + 1));
    // Some moves only report an error, so checkClean is needed to catch it.
    m_tiff->checkClean();
    m_current = index;
    return *m_tiff;
}

// The next page is read directly, a page read before straight from its place in the file; any other by
// reading on from the last page whose place is known (walking the chain of directories from the start,
// as libtiff does, costs a read at every page on the way).
bool TiffPageReader::moveTo(int from, int index) {
    // Example: with places known for pages 0 to 4, going from 2 to 3 reads the next directory, and
    // going to 1 jumps to its place. Going from 4 to 7 reads on through 5, 6 and 7 without a jump;
    // going from -1 to 7 first jumps to page 4.
    TIFF* tif = m_tiff->get();
    if (from >= 0 && index == from + 1)
        return readNext(index);
    if (index < int(m_places.size()))
        return TIFFSetSubDirectory(tif, m_places[size_t(index)]) == 1;
    int at = int(m_places.size()) - 1;
    if (from != at && TIFFSetSubDirectory(tif, m_places.back()) != 1)
        return false;
    while (at < index)
        if (!readNext(++at))
            return false;
    return true;
}

bool TiffPageReader::readNext(int index) {
    if (TIFFReadDirectory(m_tiff->get()) != 1)
        return false;
    // A place is recorded only when it extends the list by one, which keeps m_places[i] the offset
    // of page i.
    if (index == int(m_places.size()))
        m_places.push_back(TIFFCurrentDirOffset(m_tiff->get()));
    return true;
}

PageImage TiffPageReader::read(int index) { return ReadTiffDirectory(select(index)); }

bool TiffPageReader::isPageFileFormat(int index) { return IsPageFileDirectory(select(index)); }

int TiffPageCount(const QString& path) { return TiffPageReader(path).count(); }

int TiffPageCount(const QByteArray& bytes, const QString& name) {
    InstallTiffErrorHandlers();
    MemoryStream stream{bytes, 0, {}};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, &MemoryStream::onError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &MemoryStream::onWarning, &stream);
    TIFF* tif = TIFFClientOpenExt(QFile::encodeName(name).constData(), "rm", &stream, &MemoryStream::read,
                                  &MemoryStream::write, &MemoryStream::seek, &MemoryStream::close,
                                  &MemoryStream::size, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    // The count is taken before closing. Any error the callback recorded while counting still
    // fails the call, as a broken chain would otherwise yield a shorter count.
    const int count = tif ? TIFFNumberOfDirectories(tif) : 0;
    if (tif)
        TIFFClose(tif);
    if (!tif || !stream.error.empty())
        throw TiffError(QStringLiteral("TIFF file %1: %2")
                            .arg(name, stream.error.empty() ? QStringLiteral("cannot open the file")
                                                            : QString::fromLocal8Bit(stream.error.c_str()))
                            .toStdString());
    return count;
}

// Opens the file for this one page; TiffPageReader avoids reopening when many pages are read.
PageImage ReadTiffPage(const QString& path, int index) { return TiffPageReader(path).read(index); }

void WritePageFile(const QString& path, const PageImage& page) {
    writeThroughTemporary(path, [&](TiffHandle& out) { WritePageFileDirectory(out, page); });
}

void InsertPageFilePage(const QString& path, int index, const PageImage& page) {
    insertWith(path, index, [&](TiffHandle& out) { WritePageFileDirectory(out, page); });
}

void WritePageFileFrom(const QString& path, TiffPageReader& source, int sourceIndex) {
    // pageFrom runs first, so a page needing re-encoding is decoded before the temporary file is
    // created.
    writeThroughTemporary(path, pageFrom(source, sourceIndex));
}

void InsertPageFileFrom(const QString& path, int index, TiffPageReader& source, int sourceIndex) {
    insertWith(path, index, pageFrom(source, sourceIndex));
}

void WritePageFileFromAll(const QString& path, TiffPageReader& source) {
    // Counting walks the whole source first. Inside the loop, each page is then either copied raw
    // or decoded and re-encoded while the output is open.
    const int count = source.count();
    writeThroughTemporary(path, [&](TiffHandle& out) {
        for (int i = 0; i < count; ++i)
            pageFrom(source, i)(out);
    });
}

void WritePageFileFrom(const QString& path, const QString& source, int sourceIndex) {
    // The reader must stay alive for the whole write, as the raw-copy writer uses it inside.
    TiffPageReader reader(source);
    WritePageFileFrom(path, reader, sourceIndex);
}

void InsertPageFileFrom(const QString& path, int index, const QString& source, int sourceIndex) {
    TiffPageReader reader(source);
    InsertPageFileFrom(path, index, reader, sourceIndex);
}
