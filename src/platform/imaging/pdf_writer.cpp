/*
 * Turns page images into a PDF with libharu. PdfPageSize rounds each page's pixels and resolution
 * to whole points. addPage turns the page into a grey JPEG (StoredPages) or a packed 1-bit raster
 * (Bilevel), loads it and draws it over a new page of that size. toBytes saves the document into
 * libharu's memory stream and copies it out. libharu reports errors to the shared Document's
 * handler, and check() after each step turns a recorded error into std::runtime_error before the
 * next step runs.
 */
#include "platform/imaging/pdf_writer.h"

#include "platform/imaging/pdf_jpeg.h"
#include "platform/os/atomic_file.h"

#include <cmath>
#include <hpdf.h>
#include <stdexcept>

namespace {

// Every failure in this file ends here, as a std::runtime_error carrying the message as UTF-8.
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Page data whose decoded size differs from the declared width and height is refused, because the
// PDF page size and the raw image load are both taken from the declared size.
void checkPixelSize(const PdfPageSource& page, int width, int height) {
    if (width != page.width || height != page.height)
        fail(QStringLiteral("The page data is %1 x %2 pixels, the page %3 x %4")
                 .arg(width)
                 .arg(height)
                 .arg(page.width)
                 .arg(page.height));
}

// The JPEG stream wins over pixels when both are set; either source must match the declared size
// before its grey pixels are returned.
QImage greyPixels(const PdfPageSource& page) {
    if (!page.jpeg.isEmpty()) {
        QImage grey = DecodeJpegGrey(page.jpeg);
        checkPixelSize(page, grey.width(), grey.height());
        return grey;
    }
    checkPixelSize(page, page.pixels.width(), page.pixels.height());
    return page.pixels.convertToFormat(QImage::Format_Grayscale8);
}

// Picks the cheapest way to a grey JPEG: pixels only pages are encoded, and a stored stream is
// reused or reduced when its header allows it.
QByteArray greyJpeg(const PdfPageSource& page) {
    if (page.jpeg.isEmpty())
        return EncodeJpegGrey(greyPixels(page), kPdfJpegQuality);
    // The header alone gives the size, whether the stream is already grey as PDF takes it, and
    // whether its luma component can be taken out on its own.
    const JpegStreamInfo info = ProbeJpeg(page.jpeg);
    checkPixelSize(page, info.width, info.height);
    if (info.pdfGrey)
        return page.jpeg;
    // Taking the luma coefficients keeps the stored quality; only a stream that allows neither is
    // decoded and encoded again.
    if (info.lumaSeparable)
        return ExtractJpegLuma(page.jpeg);
    return EncodeJpegGrey(DecodeJpegGrey(page.jpeg), kPdfJpegQuality);
}

// Rows padded to whole bytes, first pixel in the high bit, 1 for black as the fax encoder takes it.
QByteArray blackBits(const QImage& grey) {
    // Example: a 13-pixel row takes (13 + 7) / 8 = 2 bytes, and its last 3 bits stay 0 (white).
    const int stride = (grey.width() + 7) / 8;
    QByteArray bits(qsizetype(stride) * grey.height(), '\0');
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        auto* out = reinterpret_cast<uchar*>(bits.data()) + qsizetype(stride) * y;
        // Pixel x goes to byte x / 8 at bit 7 - x % 8, so pixel 9 sets 0x40 of byte 1.
        for (int x = 0; x < grey.width(); ++x)
            if (in[x] < 128)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return bits;
}

} // namespace

// Example at 200 dpi: 1700 pixels give exactly 612 points and 1701 give 612.36, so 612; an exact
// half goes to the even whole number, so 612.5 gives 612 and 613.5 gives 614.
int PdfPagePoints(int pixels, double dpi) {
    // Written as !(dpi > 0) so that NaN is refused along with zero and negative resolutions.
    if (!(dpi > 0))
        fail(QStringLiteral("The page has no resolution"));
    const double exact = pixels * 72.0 / dpi;
    const double whole = std::floor(exact);
    const double rest = exact - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
        return int(whole + 1);
    return int(whole);
}

QSize PdfPageSize(const PdfPageSource& page) {
    // Width and height are rounded on their own, so unequal x and y resolutions keep the page's
    // true proportions.
    const QSize points(PdfPagePoints(page.width, page.xDpi), PdfPagePoints(page.height, page.yDpi));
    // libharu's limits on a page side are checked here so the error has a clear message before
    // anything reaches the document.
    const auto inRange = [](int v) { return v >= HPDF_MIN_PAGE_SIZE && v <= HPDF_MAX_PAGE_SIZE; };
    if (!inRange(points.width()) || !inRange(points.height()))
        fail(QStringLiteral("A page of %1 x %2 points is outside PDF's page sizes")
                 .arg(points.width())
                 .arg(points.height()));
    return points;
}

// Owns the libharu document and the first error its handler has recorded since the last check().
struct PdfWriter::Document {
    HPDF_Doc pdf = nullptr;
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;

    Document() {
        // The handler gets this pointer, which is why the Document lives on the heap behind
        // PdfWriter's unique_ptr and keeps one address.
        pdf = HPDF_New(&Document::record, this);
        if (!pdf)
            fail(QStringLiteral("Cannot start a PDF document"));
        HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
        check("set up");
    }
    ~Document() { HPDF_Free(pdf); }

    // libharu calls this on every error; exceptions must not cross its C frames, so check() throws.
    static void HPDF_STDCALL record(HPDF_STATUS error, HPDF_STATUS detail, void* self) {
        auto* document = static_cast<Document*>(self);
        // Only the first error is kept until check() clears it, so the message names the cause and
        // not the failures that follow from it.
        if (document->error == HPDF_OK) {
            document->error = error;
            document->detail = detail;
        }
    }

    void check(const char* step) {
        if (error == HPDF_OK)
            return;
        const QString text = QStringLiteral("PDF writer: %1 failed (libharu error 0x%2, detail %3)")
                                 .arg(QLatin1String(step))
                                 .arg(uint(error), 4, 16, QLatin1Char('0'))
                                 .arg(uint(detail));
        // Both this record and libharu's own error are cleared, so the document can take further
        // pages after a refused one.
        error = HPDF_OK;
        HPDF_ResetError(pdf);
        fail(text);
    }
};

PdfWriter::PdfWriter(PdfPageForm form) : m_document(std::make_unique<Document>()), m_form(form) {}

PdfWriter::~PdfWriter() = default;

// The size is checked before libharu is touched, and the page count rises only after both checks
// pass.
void PdfWriter::addPage(const PdfPageSource& page) {
    const QSize points = PdfPageSize(page);
    HPDF_Doc pdf = m_document->pdf;
    HPDF_Image image = nullptr;
    if (m_form == PdfPageForm::StoredPages) {
        const QByteArray jpeg = greyJpeg(page);
        image = HPDF_LoadJpegImageFromMem(pdf, reinterpret_cast<const HPDF_BYTE*>(jpeg.constData()),
                                          HPDF_UINT(jpeg.size()));
    } else {
        const QByteArray bits = blackBits(greyPixels(page));
        // The row stride is the same (width + 7) / 8 that blackBits uses to pack the rows.
        image = HPDF_Image_LoadRaw1BitImageFromMem(pdf, reinterpret_cast<const HPDF_BYTE*>(bits.constData()),
                                                   HPDF_UINT(page.width), HPDF_UINT(page.height),
                                                   HPDF_UINT((page.width + 7) / 8), HPDF_FALSE, HPDF_TRUE);
    }
    // The image load is checked before a page is added, so a refused image leaves no blank page
    // behind.
    m_document->check("loading a page image");
    HPDF_Page sheet = HPDF_AddPage(pdf);
    HPDF_Page_SetWidth(sheet, HPDF_REAL(points.width()));
    HPDF_Page_SetHeight(sheet, HPDF_REAL(points.height()));
    // The image is drawn from the origin across the whole page, filling exactly the rounded point
    // size.
    HPDF_Page_DrawImage(sheet, image, 0, 0, HPDF_REAL(points.width()), HPDF_REAL(points.height()));
    m_document->check("adding a page");
    ++m_pages;
}

QByteArray PdfWriter::toBytes() {
    if (m_pages == 0)
        fail(QStringLiteral("A PDF document needs at least one page"));
    HPDF_Doc pdf = m_document->pdf;
    // Saves into libharu's memory stream; the size of the stream is known only after this.
    HPDF_SaveToStream(pdf);
    m_document->check("writing the document");
    HPDF_UINT32 size = HPDF_GetStreamSize(pdf);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    // Rewinds the stream so that the read starts at the first byte.
    HPDF_ResetStream(pdf);
    const HPDF_UINT32 expected = size;
    // size goes in as the buffer length and comes back as the number of bytes read.
    if (HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size) == HPDF_STREAM_EOF) {
        m_document->error = HPDF_OK; // the end of the stream, reached by reading all of it
        HPDF_ResetError(pdf);
    }
    m_document->check("reading the document back");
    // Without this check, a short read would return bytes whose tail was never written.
    if (size != expected)
        fail(QStringLiteral("PDF writer: the document came back short"));
    return bytes;
}

void PdfWriter::save(const QString& path) {
    WriteFileAtomically(path, toBytes());
}
