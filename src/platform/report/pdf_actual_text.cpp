#include "platform/report/pdf_actual_text.h"

#include "platform/report/report_error.h"

#include <QFile>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace {

bool isOperator(const QPDFTokenizer::Token& token, const char* name) {
    return token.getType() == QPDFTokenizer::tt_word && token.getValue() == name;
}

class TextObjectCounter : public QPDFObjectHandle::TokenFilter {
public:
    void handleToken(const QPDFTokenizer::Token& token) override { count += isOperator(token, "BT"); }
    qsizetype count = 0;
};

// "/Span<</ActualText<FEFF...>>>BDC": the text in UTF-16BE as a hex string.
std::string actualTextSpan(const QString& text) {
    std::string span = "/Span<</ActualText<FEFF";
    for (const QChar c : text)
        span += QString::asprintf("%04X", c.unicode()).toStdString();
    return span + ">>>BDC\n";
}

class ActualTextMarker : public QPDFObjectHandle::TokenFilter {
public:
    explicit ActualTextMarker(QStringList runs) : m_runs(std::move(runs)) {}
    void handleToken(const QPDFTokenizer::Token& token) override {
        if (isOperator(token, "BT"))
            write(actualTextSpan(m_runs.value(m_next++)));
        writeToken(token);
        if (isOperator(token, "ET"))
            write("\nEMC");
    }

private:
    QStringList m_runs;
    qsizetype m_next = 0;
};

void markPages(QPDF& pdf, const QList<QStringList>& runs) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (qsizetype n = 0; n < qsizetype(pages.size()) && n < runs.size(); ++n) {
        TextObjectCounter counter;
        pages[n].filterContents(&counter);
        if (counter.count == runs[n].size())
            pages[n].addContentTokenFilter(std::make_shared<ActualTextMarker>(runs[n]));
    }
}

} // namespace

void AddPdfActualText(const QString& path, const QList<QStringList>& runs) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("อ่านไฟล์ PDF ไม่ได้: %1 (%2)").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    try {
        QPDF pdf;
        pdf.processMemoryFile(QFile::encodeName(path).constData(), bytes.constData(), size_t(bytes.size()));
        markPages(pdf, runs);
        QPDFWriter writer(pdf, QFile::encodeName(path).constData());
        // Marked content with an ActualText came with PDF 1.5.
        writer.setMinimumPDFVersion("1.5");
        writer.write();
    } catch (const std::exception& error) {
        throw ReportError(
            QStringLiteral("ใส่ข้อความลงในไฟล์ PDF ไม่ได้: %1 (%2)").arg(path, QString::fromUtf8(error.what())));
    }
}
