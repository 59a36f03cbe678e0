#pragma once
// A format of FormatDateTime read once into the parts that the writer walks in turn: texts, numbers of
// the date and the time, names, and the regional formats nested in it, which the writer takes from the
// settings it writes with. What the letters around a part make of it is settled when the format is read.
#include <QString>
#include <QStringView>

#include <vector>

struct DateFormatPart {
    enum class Kind : quint8 {
        Character,
        Text,
        DateSeparator,
        TimeSeparator,
        Number,
        ShortMonthName,
        LongMonthName,
        ShortDayName,
        LongDayName,
        AmPmLetters, // the am or the pm letters as the format writes them
        AmPmStrings, // the regional AM/PM strings
        ShortDateFormat,
        LongDateFormat,
        ShortTimeFormat,
        LongTimeFormat,
        DateAndTime, // the short date, then a blank and the long time unless the time is midnight
    };
    enum class Field : quint8 { Year, BuddhistYear, Month, Day, Hour, Hour12, Minute, Second, Millisecond };

    Kind kind = Kind::Character;
    // Number: the field, zero-filled to digits, or only its last two digits.
    Field field = Field::Year;
    bool lastTwoDigits = false;
    int digits = 1;
    QChar character; // Character: the text, of one character
    // Text: its place in the format's texts; AmPmLetters: the am letters there, the pm letters after them.
    qsizetype from = 0;
    qsizetype length = 0;
};

class CompiledDateFormat {
public:
    CompiledDateFormat() = default;
    explicit CompiledDateFormat(QStringView format);

    const std::vector<DateFormatPart>& parts() const { return m_parts; }
    QStringView text(const DateFormatPart& part) const { return textAt(part.from, part.length); }
    QStringView amPmLetters(const DateFormatPart& part, bool pm) const {
        return textAt(pm ? part.from + part.length : part.from, part.length);
    }

private:
    QStringView textAt(qsizetype from, qsizetype length) const {
        return QStringView(m_texts.constData() + from, length);
    }

    std::vector<DateFormatPart> m_parts;
    QString m_texts;
};
