#pragma once
// Multi-page TIFF files: reading pages, and writing page files (one page file per code) in the
// page-file format. Every write goes to a hidden temporary file beside the target (".<name>.<random>.part")
// that is renamed into place; pages that an insert does not touch are copied unchanged.
// Every libtiff failure throws TiffError naming the file.
#include "platform/imaging/page_image.h"
#include "platform/imaging/tiff_handle.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

int TiffPageCount(const QString& path);
// The pages of a TIFF file already read into memory; name is the file's, for the error.
int TiffPageCount(const QByteArray& bytes, const QString& name);
PageImage ReadTiffPage(const QString& path, int index);

// Keeps one file open for reading several of its pages.
class TiffPageReader {
public:
    explicit TiffPageReader(const QString& path);
    ~TiffPageReader();

    // Counting walks every page directory; reading and selecting do not need it.
    int count();
    PageImage read(int index);
    // Whether the page is already in the page-file format (so that it can be filed unchanged).
    bool isPageFileFormat(int index);
    // Makes the page current for the raw copy helpers.
    const TiffHandle& select(int index);

private:
    bool moveTo(int from, int index);
    bool readNext(int index);

    std::unique_ptr<TiffHandle> m_tiff;
    std::vector<uint64_t> m_places; // where the directories of pages 0, 1, ... start
    int m_count = -1;
    int m_current = 0;
};

// A new page file holding this one page; an existing file of that name is replaced.
void WritePageFile(const QString& path, const PageImage& page);
// Inserts the page at index (0-based; the pages from there on move one place back), or appends it when
// the file has fewer than index + 1 pages. The file must exist.
void InsertPageFilePage(const QString& path, int index, const PageImage& page);

// As above, taking page sourceIndex of another TIFF: copied unchanged when it already is in the
// page-file format, else written in it.
void WritePageFileFrom(const QString& path, const QString& source, int sourceIndex);
void InsertPageFileFrom(const QString& path, int index, const QString& source, int sourceIndex);
// The same from an open source, for filing many pages of one file (such as the processing copy).
void WritePageFileFrom(const QString& path, TiffPageReader& source, int sourceIndex);
void InsertPageFileFrom(const QString& path, int index, TiffPageReader& source, int sourceIndex);
// A new page file holding every page of the source in its order; an existing file of that name is replaced.
void WritePageFileFromAll(const QString& path, TiffPageReader& source);
