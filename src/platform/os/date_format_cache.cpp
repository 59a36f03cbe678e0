#include "platform/os/date_format_cache.h"

#include <algorithm>
#include <cstring>

namespace {

bool sameText(QStringView a, QStringView b) {
    return a.size() == b.size() &&
           std::memcmp(a.utf16(), b.utf16(), std::size_t(a.size()) * sizeof(char16_t)) == 0;
}

} // namespace

const CompiledDateFormat& DateFormatCache::find(QStringView format) {
    if (m_last < m_used && sameText(m_entries[m_last].format, format))
        return m_entries[m_last].compiled;
    for (int i = 0; i < m_used; ++i) {
        if (sameText(m_entries[i].format, format)) {
            m_last = i;
            return m_entries[i].compiled;
        }
    }
    Entry& entry = m_entries[m_next];
    entry.format = format.toString();
    entry.compiled = CompiledDateFormat(format);
    m_last = m_next;
    m_next = (m_next + 1) % kSize;
    m_used = std::min(m_used + 1, kSize);
    return entry.compiled;
}
