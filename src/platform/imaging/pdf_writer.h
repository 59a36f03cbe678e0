#pragma once
// PDF documents of page images on libharu: one image per page, drawn over the whole page, the paper
// sized from the page's pixels and resolution.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// One page as the writer takes it. Either jpeg holds the page's JPEG stream as stored (a complete
// interchange stream), or pixels holds the decoded page; width and height must match it.
struct PdfPageSource {
    int width = 0;
    int height = 0;
    double xDpi = 0;
    double yDpi = 0;
    QByteArray jpeg;
    QImage pixels;
};

enum class PdfPageForm {
    // Stored pages: one 8-bit grey sample per pixel, JPEG. A grey JPEG page goes in unchanged, a
    // YCbCr one as its own luma coefficients; decoded pixels are encoded at kPdfJpegQuality.
    StoredPages,
    // Page-view export: one bit per pixel (grey below 128 is black), CCITT G4, lossless.
    Bilevel,
};

// The quality of the page files, used where the writer has to encode a page.
inline constexpr int kPdfJpegQuality = 50;

// pixels / dpi x 72, rounded to the nearest point, a half to the even one.
int PdfPagePoints(int pixels, double dpi);
QSize PdfPageSize(const PdfPageSource& page);

// Pages are added one at a time, so a caller can free each after adding it. Errors throw
// std::runtime_error (damaged page data, a size outside PDF's limits, a libharu failure); a refused
// page leaves the document as it was. libharu's fax encoder keeps global state: build Bilevel
// documents on one thread only.
class PdfWriter {
public:
    explicit PdfWriter(PdfPageForm form);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void addPage(const PdfPageSource& page);
    int pageCount() const { return m_pages; }

    // The finished document; at least one page must have been added.
    QByteArray toBytes();
    // Writes the document through a hidden temporary sibling renamed into place.
    void save(const QString& path);

private:
    struct Document;
    std::unique_ptr<Document> m_document;
    PdfPageForm m_form;
    int m_pages = 0;
};
