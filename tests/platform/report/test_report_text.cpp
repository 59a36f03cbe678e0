/*
 * Checks line breaking in the text measure. Thai text must wrap only at the word boundaries ICU
 * finds for the Thai locale, every line must fit the width, and the lines together must give back
 * every character. Paragraph breaks, spaces, over-long words and empty text each follow a fixed
 * rule.
 */
#include "platform/report/report_text.h"

#include <QSet>
#include <gtest/gtest.h>
#include <unicode/brkiter.h>

namespace {

// Returns every word boundary ICU reports as a UTF-16 offset; QString also counts UTF-16 units, so
// running line lengths can be looked up in the set directly.
QSet<int> wordBoundaries(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale("th"), status));
    const icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    words->setText(u);
    QSet<int> boundaries;
    for (int32_t at = words->first(); at != icu::BreakIterator::DONE; at = words->next())
        boundaries.insert(at);
    return boundaries;
}

// A line starting with a non-spacing mark, such as a Thai vowel or tone mark, would mean a break
// separated the mark from the character it belongs to.
bool startsWithMark(const QString& line) {
    return !line.isEmpty() && (line.at(0).category() == QChar::Mark_NonSpacing);
}

} // namespace

TEST(ReportText, ThaiWrapsAtWordBoundaries) {
    const QString text = QStringLiteral("ผู้ป่วยมารับการตรวจที่โรงพยาบาลเมื่อวันจันทร์และได้รับยาแก้ปวดกลับบ้าน");
    ReportTextMeasure measure;
    const ReportFont font{QStringLiteral("Norasi"), 12, false, false, false, Qt::black};
    // Three widths give different break points, and each must need at least two lines.
    for (int width : {15000, 25000, 40000}) {
        const QStringList lines = measure.lines(font, text, width, true);
        ASSERT_GE(lines.size(), 2) << width;
        EXPECT_EQ(lines.join(QString()), text) << width;
        const QSet<int> boundaries = wordBoundaries(text);
        int at = 0;
        for (const QString& line : lines) {
            EXPECT_FALSE(startsWithMark(line)) << line.toStdString();
            EXPECT_LE(measure.textWidth(font, line), width) << line.toStdString();
            at += int(line.size());
            EXPECT_TRUE(boundaries.contains(at)) << "break inside a word after " << line.toStdString();
        }
    }
}

TEST(ReportText, ParagraphsSpacesAndUnbreakableWords) {
    ReportTextMeasure measure;
    const ReportFont font;
    EXPECT_EQ(measure.lines(font, QStringLiteral("one\r\ntwo\n\nthree"), 100000, false),
              (QStringList{"one", "two", "", "three"}));
    EXPECT_EQ(measure.lines(font, QStringLiteral("alpha beta"), 100000, true), QStringList{"alpha beta"});
    // When the width fits only "gamma", each word takes its own line and the spaces at the breaks
    // are dropped.
    const int width = measure.textWidth(font, QStringLiteral("gamma"));
    EXPECT_EQ(measure.lines(font, QStringLiteral("alpha beta gamma"), width, true),
              (QStringList{"alpha", "beta", "gamma"}));
    const QString longWord(60, u'x');
    // A word wider than 10000 with no break point is cut into pieces that each fit.
    const QStringList pieces = measure.lines(font, longWord, 10000, true);
    ASSERT_GE(pieces.size(), 2);
    EXPECT_EQ(pieces.join(QString()), longWord);
    for (const QString& piece : pieces)
        EXPECT_LE(measure.textWidth(font, piece), 10000);
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(measure.lines(font, QString(), 10000, true), QStringList{QString()});
}
