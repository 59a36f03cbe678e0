/*
 * Looks a format up among the cached entries by its exact text, letter case included, and on a
 * miss reads it into the next slot in turn.
 */
#include "platform/os/date_format_cache.h"

#include <algorithm>

const CompiledDateFormat& DateFormatCache::findOrRead(QStringView format) {
    for (int i = 0; i < m_used; ++i) {
        if (sameText(m_entries[i].format, format)) {
            m_last = i;
            return m_entries[i].compiled;
        }
    }
    // Slots are reused in turn, so the ninth new format overwrites the first, and any reference
    // returned for that slot no longer holds.
    Entry& entry = m_entries[m_next];
    entry.format = format.toString();
    entry.compiled = CompiledDateFormat(format);
    m_last = m_next;
    m_next = (m_next + 1) % kSize;
    m_used = std::min(m_used + 1, kSize);
    return entry.compiled;
}
