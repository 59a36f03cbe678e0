#pragma once
// Reads the pages of a TIFF file in order, the next page decoded on a worker thread while the caller works
// on the current one; going away waits for the page being read.
#include "platform/imaging/page_image.h"
#include "platform/imaging/tiff_page_file.h"

#include <QString>

#include <future>

class TiffPageReadAhead {
public:
    // Pages 0 to count - 1 are read, page 0 from now on.
    TiffPageReadAhead(const QString& path, int count);
    TiffPageReadAhead(const TiffPageReadAhead&) = delete;
    TiffPageReadAhead& operator=(const TiffPageReadAhead&) = delete;

    // The next page in order (index must be it); throws what reading that page threw.
    PageImage read(int index);

private:
    void readAhead();

    TiffPageReader m_reader;
    int m_count;
    int m_next = 0;
    std::future<PageImage> m_ahead;
};
