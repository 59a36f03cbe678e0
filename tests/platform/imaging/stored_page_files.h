#pragma once
// Stored page files of the kinds the archive holds, their pixels read back with libtiff, and the check
// that a stored-pages PDF shows them.
#include <QImage>
#include <QString>

#include <vector>

// Grey and colour pages in the page-file format (grey and YCbCr JPEG strips), and pages of JPEG strips
// holding RGB, as another program may write them.
enum class StoredPageKind { Grey, Colour, RgbStrips };
const char* StoredPageKindName(StoredPageKind kind);

// Appends a page of RGB JPEG strips (quality 50, 64 rows a strip, 200 dpi) to the TIFF, made when missing.
void AppendRgbJpegPage(const QString& path, const QImage& image);
// Writes a page file of two scanned-looking pages of the kind; seed tells files apart.
void WriteStoredPageFile(const QString& path, StoredPageKind kind, int seed = 1);

// A page as the stored-pages PDF shows it: its grey, read with libtiff (grey samples as they are, the Y
// samples of YCbCr JPEG data without a conversion to RGB, the luma of any other page), and whether the
// PDF takes the page's own JPEG data, so that it shows exactly those pixels, or encodes them once.
struct PageGrey {
    QImage grey;
    bool ownJpeg = false;
};
std::vector<PageGrey> PageFileGreys(const QString& path);

// The PDF's images, decoded by pdfimages, against the pages in their order: equal to a page that
// keeps its own JPEG data, within one encoding's difference of any other.
void ExpectPdfShowsPages(const QString& pdf, const std::vector<PageGrey>& pages);
