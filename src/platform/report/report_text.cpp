/*
 * Turns report fonts into unhinted Qt fonts, then measures and wraps text with them on a 1x1 image
 * set to 1200 dpi, converting Qt's pixel results to micrometres. A ReportTextMeasure keeps one
 * QFontMetricsF per distinct font. lines() splits text into paragraphs and, when wrapping,
 * wrapParagraph breaks each paragraph at ICU line-break offsets. A piece that fits on no line is
 * cut at grapheme clusters instead. Widths given in micrometres are turned into pixels at the same
 * 1200 dpi before they are compared.
 */
#include "platform/report/report_text.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <cmath>
#include <functional>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace {

constexpr double kMeasureDpi = 1200.0;
constexpr double kUmPerInch = 25400.0;

// Converts pixels at the measuring resolution to whole micrometres: 1200 px is one inch, or 25400
// µm, so one pixel is 21.17 µm and rounds to 21.
int toUm(double pixels) {
    return int(std::lround(pixels * kUmPerInch / kMeasureDpi));
}

icu::BreakIterator& lineBreaker() {
    // Each thread gets its own iterator, because setText gives the iterator per-call state. It is
    // built once with the Thai locale.
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createLineInstance(icu::Locale("th"), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return *breaker;
}

// Offsets after which a line may end, the paragraph's end included.
QList<int> breakOffsets(const QString& paragraph) {
    // The UnicodeString aliases the paragraph's UTF-16 buffer read-only instead of copying it, so
    // it is valid only while paragraph lives, which covers this call; the offsets it yields are
    // therefore QString indices.
    const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(paragraph.utf16()),
                                  int32_t(paragraph.size()));
    auto& breaker = lineBreaker();
    breaker.setText(text);
    QList<int> offsets;
    // next() skips the start offset 0, so every collected offset marks a possible line end, the
    // last one being the paragraph's length.
    for (int32_t at = breaker.next(); at != icu::BreakIterator::DONE; at = breaker.next())
        offsets << at;
    return offsets;
}

// Only trailing whitespace is dropped, so a measured or emitted line does not count the space
// before its break; leading spaces stay.
QString chopSpaces(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QFont ReportQFont(const ReportFont& font) {
    QFont result(font.family);
    result.setPointSize(font.pointSize);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    // Without hinting, advances scale linearly and do not snap to the device's pixel grid.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

struct ReportTextMeasure::Metrics {
    QFontMetricsF font;
    double width(const QString& text) const { return font.horizontalAdvance(text); }
};

// The image serves only as a metrics device; 1200 dpi is 47244 dots per metre after rounding.
ReportTextMeasure::ReportTextMeasure() : m_device(1, 1, QImage::Format_RGB32) {
    const int dotsPerMeter = int(std::lround(kMeasureDpi / 0.0254));
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

ReportTextMeasure::~ReportTextMeasure() = default;

ReportTextMeasure::Metrics& ReportTextMeasure::metrics(const ReportFont& font) {
    // Fonts are found by a linear search on ReportFont equality. Each Metrics lives on the heap
    // behind a shared_ptr, so a returned reference stays valid when append reallocates the list.
    for (auto& [key, value] : m_cache)
        if (key == font)
            return *value;
    m_cache.append({font, std::make_shared<Metrics>(Metrics{QFontMetricsF(ReportQFont(font), &m_device)})});
    return *m_cache.last().second;
}

int ReportTextMeasure::lineHeight(const ReportFont& font) {
    return toUm(metrics(font).font.lineSpacing());
}

int ReportTextMeasure::textWidth(const ReportFont& font, const QString& text) {
    return toUm(metrics(font).width(text));
}

QStringList ReportTextMeasure::lines(const ReportFont& font, const QString& text, int width, bool wrap) {
    QString normal = text;
    // Only \r\n pairs become \n; a lone \r stays in the text.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList paragraphs = normal.split(u'\n');
    if (!wrap)
        return paragraphs;
    auto& m = metrics(font);
    // Converts micrometres to pixels at 1200 dpi: a width of 25400 µm gives 1200 px.
    const double available = width * kMeasureDpi / kUmPerInch;
    QStringList result;
    for (const QString& paragraph : paragraphs)
        result << wrapParagraph(m, paragraph, available);
    return result;
}

namespace {

// The longest run of whole grapheme clusters from the start that fits, at least one cluster.
qsizetype fittingClusters(const QString& text, double available,
                          const std::function<double(const QString&)>& width) {
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    // The first boundary ends the first cluster, which is kept even if it alone is too wide.
    // toNextBoundary returns -1 past the end, which ends the loop.
    qsizetype fit = clusters.toNextBoundary();
    for (qsizetype at = clusters.toNextBoundary(); at > 0; at = clusters.toNextBoundary()) {
        // Each prefix is measured whole, and the search stops at the first one wider than
        // available.
        if (width(text.left(at)) > available)
            break;
        fit = at;
    }
    return fit;
}

} // namespace

QStringList ReportTextMeasure::wrapParagraph(Metrics& m, const QString& paragraph, double available) {
    if (paragraph.isEmpty())
        return {QString()};
    const auto width = [&m](const QString& text) { return m.width(text); };
    const QList<int> offsets = breakOffsets(paragraph);
    QStringList result;
    int start = 0;
    // fits is the furthest break offset whose text from start fits, or -1 before any has been
    // found.
    int fits = -1;
    for (qsizetype i = 0; i < offsets.size();) {
        const int end = offsets[i];
        // The line is extended while the text from start to this break, trailing spaces dropped,
        // still fits.
        if (m.width(chopSpaces(paragraph.mid(start, end - start))) <= available) {
            fits = end;
            ++i;
            continue;
        }
        // No break since start fits, so the word is cut at clusters. fittingClusters returns at
        // least one cluster, so start always advances. i is not advanced, so the same offset is
        // tried again from the new start.
        if (fits <= start)
            fits = start + int(fittingClusters(paragraph.mid(start, end - start), available, width));
        result << chopSpaces(paragraph.mid(start, fits - start));
        start = fits;
    }
    // Emits the rest after the last emitted line; when the whole paragraph fits on one line, this
    // is the whole paragraph.
    if (start < paragraph.size() || result.isEmpty())
        result << chopSpaces(paragraph.mid(start));
    return result;
}
