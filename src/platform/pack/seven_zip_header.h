#pragma once
// What libarchive does not tell of a 7z entry, read from a plain (not encoded) 7z header: the CRC,
// packed size, method and attribute word of an archive holding one entry.
#include <QByteArray>
#include <QString>

#include <optional>

struct SevenZipEntryDetails {
    quint32 crc = 0;
    bool crcDefined = false;
    quint64 packedSize = 0;
    QString method;
    quint32 attributes = 0;
    bool attributesDefined = false;
};

// Nothing for an encoded header, an archive of several entries or folders, or bytes that are no 7z.
std::optional<SevenZipEntryDetails> ReadSingleEntryDetails(const QByteArray& archive);
// The same, reading the header from the file.
std::optional<SevenZipEntryDetails> ReadSingleEntryDetailsOfFile(const QString& path);
