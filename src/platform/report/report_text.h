#pragma once
// Measures and wraps report text as every device draws it: the font unhinted at 1200 dpi, shaped
// by Qt, broken into lines where ICU's line-break rules allow (Thai words from its dictionary).
#include "platform/report/report_template.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <memory>

// The Qt font of a report font, unhinted.
QFont ReportQFont(const ReportFont& font);

class ReportTextMeasure {
public:
    ReportTextMeasure();
    ~ReportTextMeasure();
    // Height of one line in micrometres.
    int lineHeight(const ReportFont& font);
    // Advance of the text in micrometres.
    int textWidth(const ReportFont& font, const QString& text);
    // The text's lines at that width: each paragraph ("\n", "\r\n") broken at allowed places, a word
    // wider than the line at its grapheme clusters. Without wrap, one line per paragraph.
    QStringList lines(const ReportFont& font, const QString& text, int width, bool wrap);

private:
    struct Metrics;
    Metrics& metrics(const ReportFont& font);
    QStringList wrapParagraph(Metrics& metrics, const QString& paragraph, double width);

    QImage m_device;
    QList<std::pair<ReportFont, std::shared_ptr<Metrics>>> m_cache;
};
