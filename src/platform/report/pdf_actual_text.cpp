/*
 * Reads a PDF into memory, wraps each page's BT…ET text objects in marked-content spans that carry
 * that page's runs, rewrites the fonts' ToUnicode CMaps so shifted Thai private-use code points
 * read as the standard characters, and writes the result back over the same path. ActualTextMarker
 * is a qpdf token filter that markPage runs through filterContents. Failures to open the file, and
 * any exception from qpdf, are rethrown as ReportError.
 */
#include "platform/report/pdf_actual_text.h"

#include "platform/report/pdf_thai_to_unicode.h"
#include "platform/report/report_error.h"

#include <QFile>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

bool isOperator(const QPDFTokenizer::Token& token, const char* name) {
    return token.getType() == QPDFTokenizer::tt_word && token.getValue() == name;
}

// "/Span<</ActualText<FEFF...>>>BDC": the text in UTF-16BE as a hex string.
std::string actualTextSpan(const QString& text) {
    // FEFF opens the hex string so readers decode it as UTF-16BE, and each UTF-16 code unit adds
    // four hex digits; for example "กา" gives <FEFF0E010E32>.
    std::string span = "/Span<</ActualText<FEFF";
    for (const QChar c : text)
        span += QString::asprintf("%04X", c.unicode()).toStdString();
    return span + ">>>BDC\n";
}

// Writes the contents with each text object in a span of the next run's text, counting the objects.
class ActualTextMarker : public QPDFObjectHandle::TokenFilter {
public:
    explicit ActualTextMarker(const QStringList& runs) : m_runs(runs) {}
    void handleToken(const QPDFTokenizer::Token& token) override {
        // Past the end of m_runs, value() yields an empty string, but the count still grows, so
        // markPage sees the mismatch and drops the output.
        if (isOperator(token, "BT"))
            write(actualTextSpan(m_runs.value(m_objects++)));
        writeToken(token);
        // EMC after ET closes the span opened before the matching BT.
        if (isOperator(token, "ET"))
            write("\nEMC");
    }
    qsizetype objects() const { return m_objects; }

private:
    // A reference to the caller's list, so the marker must not outlive it.
    const QStringList& m_runs;
    qsizetype m_objects = 0;
};

void markPage(QPDF& pdf, QPDFPageObjectHelper& page, const QStringList& runs) {
    ActualTextMarker marker(runs);
    Pl_Buffer contents("page contents");
    page.filterContents(&marker, &contents);
    // Example: a page with 3 runs but 4 text objects keeps its original contents, because the
    // filtered buffer is discarded.
    if (marker.objects() == runs.size())
        page.getObjectHandle().replaceKey(
            "/Contents", QPDFObjectHandle::newStream(&pdf, contents.getBufferSharedPointer()));
}

void markPages(QPDF& pdf, const QList<QStringList>& runs) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    // Pages without runs, and runs without pages, are skipped.
    for (qsizetype n = 0; n < qsizetype(pages.size()) && n < runs.size(); ++n)
        markPage(pdf, pages[n], runs[n]);
}

// The fonts' ToUnicode maps name the Thai characters that their shifted glyphs draw.
void mapShiftedThaiGlyphs(QPDF& pdf) {
    // Every object in the file is scanned, not only fonts reached from pages: any dictionary whose
    // /ToUnicode is a stream.
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
        if (!object.isDictionary() || !object.hasKey("/ToUnicode"))
            continue;
        QPDFObjectHandle map = object.getKey("/ToUnicode");
        if (!map.isStream())
            continue;
        // qpdf_dl_generalized decodes filters such as Flate, so the CMap arrives as plain text.
        const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
        const QByteArray cmap(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
        const QByteArray mapped = MapShiftedThaiForms(cmap);
        // Unchanged maps keep their original stream; changed data is stored with null filter and
        // decode parameters, marking it as unencoded.
        if (mapped != cmap)
            map.replaceStreamData(mapped.toStdString(), QPDFObjectHandle::newNull(),
                                  QPDFObjectHandle::newNull());
    }
}

} // namespace

void AddPdfActualText(const QString& path, const QList<QStringList>& runs) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("อ่านไฟล์ PDF ไม่ได้: %1 (%2)").arg(path, file.errorString()));
    // The whole file is read and closed first because the writer later writes to this same path;
    // bytes must stay alive as long as pdf uses it, which its scope ensures.
    const QByteArray bytes = file.readAll();
    file.close();
    try {
        QPDF pdf;
        pdf.processMemoryFile(QFile::encodeName(path).constData(), bytes.constData(), size_t(bytes.size()));
        markPages(pdf, runs);
        mapShiftedThaiGlyphs(pdf);
        QPDFWriter writer(pdf, QFile::encodeName(path).constData());
        // Marked content with an ActualText came with PDF 1.5.
        writer.setMinimumPDFVersion("1.5");
        writer.write();
    } catch (const std::exception& error) {
        throw ReportError(
            QStringLiteral("ใส่ข้อความลงในไฟล์ PDF ไม่ได้: %1 (%2)").arg(path, QString::fromUtf8(error.what())));
    }
}
