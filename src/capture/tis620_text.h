#pragma once
// TIS-620, the 8-bit Thai code page of the tickets' codes, as a fixed one-to-one table.
#include <QByteArrayView>
#include <QString>

// Bytes below 0x80 are ASCII, 0xA1..0xFB are U+0E01..U+0E5B; any other byte becomes U+FFFD.
QString Tis620ToUnicode(QByteArrayView bytes);
