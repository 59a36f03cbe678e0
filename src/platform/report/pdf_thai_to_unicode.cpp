#include "platform/report/pdf_thai_to_unicode.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace {

constexpr char16_t kFirstShifted = 0xF700;

// U+F700 on, as the TLWG fonts name the glyphs (uni0E48.low is the lowered mai ek, and so on); 0 for
// code points that are no shifted form of a Thai letter.
constexpr char16_t kDrawn[] = {
    0x0E10,                                 // F700 tho than without descender
    0x0E34, 0x0E35, 0x0E36, 0x0E37,         // F701-F704 sara i, ii, ue, uee moved left
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F705-F709 tone marks and thanthakhat lowered and left
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F70A-F70E the same lowered
    0x0E0D,                                 // F70F yo ying without descender
    0x0E31, 0x0E4D, 0x0E47,                 // F710-F712 mai han-akat, nikhahit, maitaikhu left
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F713-F717 tone marks and thanthakhat left
    0x0E38, 0x0E39, 0x0E3A,                 // F718-F71A sara u, uu, phinthu lowered
    0,      0,      0,                      // F71B-F71D
    0x0E4D, 0x0E47,                         // F71E-F71F nikhahit and maitaikhu raised
};

// A destination: UTF-16BE as hex digits.
QList<char16_t> units(const QString& hex) {
    QList<char16_t> result;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        result.append(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    return result;
}

QString hexString(const QList<char16_t>& text) {
    QString hex = QStringLiteral("<");
    for (const char16_t c : text)
        hex += QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return hex + u'>';
}

QList<char16_t> standard(QList<char16_t> text) {
    for (char16_t& c : text)
        c = StandardThaiCharacter(c);
    return text;
}

bool hasShifted(const QList<char16_t>& text) { return standard(text) != text; }

// One destination, mapped; unchanged when it is no whole UTF-16 text.
QString mappedDestination(const QString& hex) {
    const QList<char16_t> text = units(hex);
    return hex.size() % 4 == 0 && hasShifted(text) ? hexString(standard(text)) : u'<' + hex + u'>';
}

const QRegularExpression& tokens() {
    static const QRegularExpression pattern(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    return pattern;
}

// "<src> <dst>" pairs: every second hex string mapped.
QString mappedChars(const QString& body) {
    QString result;
    qsizetype at = 0;
    int index = 0;
    for (const QRegularExpressionMatch& token : tokens().globalMatch(body)) {
        result += body.mid(at, token.capturedStart() - at);
        result += index++ % 2 == 1 ? mappedDestination(token.captured(1)) : token.captured();
        at = token.capturedEnd();
    }
    return result + body.mid(at);
}

// "<lo> <hi> <dst>" (the last unit counting up) or "<lo> <hi> [<dst> ...]". A counting range that
// reaches a shifted form becomes an array.
QString mappedRanges(const QString& body) {
    QString result;
    qsizetype at = 0;
    QStringList range; // lo and hi of the range being read
    bool inArray = false;
    for (const QRegularExpressionMatch& token : tokens().globalMatch(body)) {
        result += body.mid(at, token.capturedStart() - at);
        at = token.capturedEnd();
        const QString text = token.captured();
        if (text == u'[' || text == u']') {
            inArray = text == u'[';
            if (!inArray)
                range.clear();
            result += text;
        } else if (inArray) {
            result += mappedDestination(token.captured(1));
        } else if (range.size() < 2) {
            range.append(token.captured(1));
            result += text;
        } else {
            const uint lo = range[0].toUInt(nullptr, 16);
            const uint hi = range[1].toUInt(nullptr, 16);
            range.clear();
            QList<char16_t> first = units(token.captured(1));
            if (text.size() % 4 != 2 || first.isEmpty() || hi < lo || hi - lo > 0xFFFF) {
                result += text;
                continue;
            }
            QList<QList<char16_t>> each;
            bool shifted = false;
            for (uint code = lo; code <= hi; ++code) {
                each.append(first);
                each.last().last() = char16_t(first.last() + (code - lo));
                shifted = shifted || hasShifted(each.last());
            }
            if (!shifted) {
                result += text;
                continue;
            }
            result += u'[';
            for (qsizetype i = 0; i < each.size(); ++i)
                result += (i ? QStringLiteral(" ") : QString()) + hexString(standard(each[i]));
            result += u']';
        }
    }
    return result + body.mid(at);
}

} // namespace

char16_t StandardThaiCharacter(char16_t c) {
    if (c < kFirstShifted || c >= kFirstShifted + std::size(kDrawn))
        return c;
    const char16_t drawn = kDrawn[c - kFirstShifted];
    return drawn ? drawn : c;
}

QByteArray MapShiftedThaiForms(const QByteArray& cmap) {
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression sections(
        QStringLiteral("(beginbfchar|beginbfrange)(.*?)(endbfchar|endbfrange)"),
        QRegularExpression::DotMatchesEverythingOption);
    QString result;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& section : sections.globalMatch(text)) {
        result += text.mid(at, section.capturedStart(2) - at);
        result += section.captured(1) == QLatin1String("beginbfchar") ? mappedChars(section.captured(2))
                                                                      : mappedRanges(section.captured(2));
        at = section.capturedEnd(2);
    }
    result += text.mid(at);
    const QByteArray mapped = result.toLatin1();
    return mapped == cmap ? cmap : mapped;
}
