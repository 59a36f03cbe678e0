#pragma once
// One grey JPEG stream spliced from the strips of a grey JPEG page, byte for byte: the shared tables, one
// frame header for the whole page, and each strip's entropy-coded data as one restart interval (a strip
// starts its DC prediction afresh and ends on a whole byte, as an interval does). Nothing is decoded.
#include <QByteArray>
#include <QList>

#include <optional>

// tables: the stream of the shared tables; strips: abbreviated baseline streams of one 8-bit component,
// rowsPerStrip rows each (the last one of the rows left). Nothing when the strips are not of that kind
// (their own tables or restart markers, other frames, sizes that differ, intervals too long).
std::optional<QByteArray> SpliceGreyJpegStrips(const QByteArray& tables, const QList<QByteArray>& strips,
                                               int width, int height, int rowsPerStrip);
