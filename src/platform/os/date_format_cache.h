#pragma once
// The formats a thread wrote with last, each read once. One cache serves one thread.
#include "platform/os/compiled_date_format.h"

#include <QString>
#include <QStringView>

#include <array>

class DateFormatCache {
public:
    // The read form of format; it holds until this cache is asked for another format.
    const CompiledDateFormat& find(QStringView format);

private:
    static constexpr int kSize = 8;

    struct Entry {
        QString format;
        CompiledDateFormat compiled;
    };

    std::array<Entry, kSize> m_entries;
    int m_used = 0;
    int m_last = 0; // the entry found last
    int m_next = 0; // the entry that the next new format takes
};
