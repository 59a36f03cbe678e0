#pragma once
// A short text built in a buffer on the stack and made a QString once, for the texts of dates, times
// and small numbers; a longer text moves to the heap.
#include <QString>
#include <QStringView>

#include <memory>

class ShortText {
public:
    ShortText() = default;
    ShortText(const ShortText&) = delete;
    ShortText& operator=(const ShortText&) = delete;

    void append(QStringView text) {
        const char16_t* from = text.utf16();
        char16_t* to = room(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            to[i] = from[i];
    }
    void append(QChar c) { *room(1) = c.unicode(); }
    // The value in decimal, zero-filled to digits characters with its sign.
    void appendDecimal(int value, int digits = 1) {
        if (value >= 0 && value < 100 && digits <= 2)
            appendBelowHundred(value, digits);
        else if (value >= 1000 && value < 10000 && digits <= 4)
            appendFourDigits(unsigned(value));
        else
            appendAnyDecimal(value, digits);
    }
    QString toString() const { return QString(reinterpret_cast<const QChar*>(m_chars), m_size); }

private:
    static constexpr qsizetype kInlineSize = 64;

    // The place of the next n characters, which now belong to the text.
    char16_t* room(qsizetype n) {
        if (m_size + n > m_capacity)
            grow(m_size + n);
        char16_t* at = m_chars + m_size;
        m_size += n;
        return at;
    }
    void grow(qsizetype size);
    // Most parts of a date or a time: one or two digits.
    void appendBelowHundred(int value, int digits) {
        if (value >= 10 || digits == 2) {
            char16_t* at = room(2);
            at[0] = char16_t(u'0' + value / 10);
            at[1] = char16_t(u'0' + value % 10);
        } else {
            *room(1) = char16_t(u'0' + value);
        }
    }
    // Most years.
    void appendFourDigits(unsigned value) {
        char16_t* at = room(4);
        const unsigned high = value / 100;
        const unsigned low = value % 100;
        at[0] = char16_t(u'0' + high / 10);
        at[1] = char16_t(u'0' + high % 10);
        at[2] = char16_t(u'0' + low / 10);
        at[3] = char16_t(u'0' + low % 10);
    }
    void appendAnyDecimal(int value, int digits);

    char16_t m_inline[kInlineSize];
    std::unique_ptr<char16_t[]> m_heap;
    char16_t* m_chars = m_inline;
    qsizetype m_size = 0;
    qsizetype m_capacity = kInlineSize;
};
