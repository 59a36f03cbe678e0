/*
 * Lays out a compound file with a single stream, in this order: the 512-byte header, the stream's
 * sectors, one directory sector, the FAT sectors and any DIFAT sectors. BuildCompoundFile first
 * settles how many FAT and DIFAT sectors it needs. Those sectors must also be listed in the FAT,
 * so the count feeds back on itself. It then fills the FAT with the chains and markers and writes
 * everything in file order. directoryEntry writes one 128-byte record. The four records (root,
 * stream, two empty ones) fill the directory sector exactly.
 */
#include "platform/sheet/compound_file.h"

#include "platform/sheet/biff_stream.h"

#include <vector>

namespace {

constexpr quint32 kSector = 512;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr quint32 kHeaderDifat = 109;
constexpr quint32 kEntriesPerSector = kSector / 4;

void directoryEntry(ByteWriter& out, const QString& name, quint8 type, quint32 child, quint32 start,
                    quint32 size) {
    ByteWriter entry;
    entry.utf16(name);
    entry.zeros(64 - entry.size());
    // The length is in bytes and counts a terminating null that the zero padding supplies. For
    // example, "Root Entry" has 10 characters, which gives (10 + 1) * 2 = 22.
    entry.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    entry.u8(type);
    entry.u8(name.isEmpty() ? 0 : 1); // black
    entry.u32(kNoStream);
    entry.u32(kNoStream);
    entry.u32(child);
    entry.zeros(16 + 4 + 8 + 8); // class id, state bits, times
    entry.u32(start);
    entry.u32(size);
    entry.u32(0);
    out.bytes(entry.data());
}

} // namespace

QByteArray BuildCompoundFile(const QString& streamName, QByteArray stream) {
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    const quint32 streamSize = quint32(stream.size());
    const quint32 streamSectors = (streamSize + kSector - 1) / kSector;
    // Sector numbers count from 0 just after the header, so the directory takes the first sector
    // past the stream.
    const quint32 dirSector = streamSectors;

    quint32 fatSectors = 1, difatSectors = 0;
    // Adding FAT or DIFAT sectors can raise the number of sectors the FAT must cover, so the loop
    // repeats until both counts stop changing. For a 4096-byte stream, 8 + 1 + 1 = 10 sectors need
    // one 128-entry FAT sector and no DIFAT.
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 needFat = (total + kEntriesPerSector - 1) / kEntriesPerSector;
        // The header lists the first 109 FAT sectors. Each DIFAT sector lists 127 more, and its
        // last slot links to the next DIFAT sector.
        const quint32 needDifat = needFat > kHeaderDifat ? (needFat - kHeaderDifat + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    std::vector<quint32> fat(size_t(fatSectors) * kEntriesPerSector, kFree);
    // The stream is one chain: each sector points to the next, and the last one ends the chain.
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? i + 1 : kEndOfChain;
    fat[dirSector] = kEndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFatSector;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifatSector;

    ByteWriter out;
    out.bytes(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    out.zeros(16);
    out.u16(0x003E);
    out.u16(0x0003);
    out.u16(0xFFFE);
    out.u16(9);
    out.u16(6);
    out.zeros(6);
    out.u32(0);
    out.u32(fatSectors);
    out.u32(dirSector);
    out.u32(0);
    out.u32(4096);
    out.u32(kEndOfChain);
    out.u32(0);
    out.u32(difatSectors ? firstDifat : kEndOfChain);
    out.u32(difatSectors);
    // Header slots past the last FAT sector stay kFree.
    for (quint32 i = 0; i < kHeaderDifat; ++i)
        out.u32(i < fatSectors ? firstFat + i : kFree);

    out.bytes(stream);
    // This pads the stream to whole sectors. For example, 5000 bytes take 10 sectors, followed by
    // 120 zero bytes.
    out.zeros(qsizetype(streamSectors * kSector) - stream.size());

    // Child 1 is the index of the stream entry written next, and the stream entry starts at sector
    // 0.
    directoryEntry(out, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directoryEntry(out, streamName, 2, kNoStream, 0, streamSize);
    directoryEntry(out, QString(), 0, kNoStream, 0, 0);
    directoryEntry(out, QString(), 0, kNoStream, 0, 0);

    for (quint32 entry : fat)
        out.u32(entry);

    quint32 nextFat = kHeaderDifat;
    // DIFAT sectors carry on the FAT list from entry 109.
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < 127; ++i, ++nextFat)
            out.u32(nextFat < fatSectors ? firstFat + nextFat : kFree);
        out.u32(d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    return out.data();
}
