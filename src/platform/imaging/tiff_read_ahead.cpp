/*
 * Keeps at most one page read in flight: the constructor starts page 0, and each read waits for
 * that page and then starts the next, so pages must be asked for in index order.
 */
#include "platform/imaging/tiff_read_ahead.h"

#include <stdexcept>

TiffPageReadAhead::TiffPageReadAhead(const QString& path, int count) : m_reader(path), m_count(count) {
    readAhead();
}

void TiffPageReadAhead::readAhead() {
    if (m_next < m_count)
        m_ahead = std::async(std::launch::async, [this, index = m_next] { return m_reader.read(index); });
}

PageImage TiffPageReadAhead::read(int index) {
    if (index != m_next || !m_ahead.valid())
        throw std::logic_error("TiffPageReadAhead reads its pages in order");
    PageImage page = m_ahead.get();
    ++m_next;
    readAhead();
    return page;
}
