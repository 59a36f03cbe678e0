#pragma once
// The formats a thread wrote with last, each read once. One cache serves one thread.
#include "platform/os/compiled_date_format.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstring>

class DateFormatCache {
public:
    // The read form of format; it holds until this cache is asked for another format.
    const CompiledDateFormat& find(QStringView format) {
        const Entry& last = m_entries[m_last];
        if (m_last < m_used && sameText(last.format, format))
            return last.compiled;
        return findOrRead(format);
    }

private:
    static constexpr int kSize = 8;

    struct Entry {
        QString format;
        CompiledDateFormat compiled;
    };

    static bool sameText(QStringView a, QStringView b) {
        return a.size() == b.size() &&
               (a.isEmpty() ||
                std::memcmp(a.utf16(), b.utf16(), std::size_t(a.size()) * sizeof(char16_t)) == 0);
    }
    const CompiledDateFormat& findOrRead(QStringView format);

    std::array<Entry, kSize> m_entries;
    int m_used = 0;
    int m_last = 0; // the entry found last
    int m_next = 0; // the entry that the next new format takes
};
