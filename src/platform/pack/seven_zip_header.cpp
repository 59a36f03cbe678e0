/*
 * Parses the plain header of a 7z archive, found through the fixed start block, to report one
 * entry's CRC, packed size, coding method and attributes. headerPlace gives the header's offset
 * and length. header then walks the properties: stream information goes through packInfo,
 * unpackInfo and subStreamsInfo into a Streams record, and file information goes into
 * SevenZipEntryDetails. Only one pack stream, one folder with one coder, one unpacked stream and
 * one file are accepted. Other layouts, unexpected stream properties and reads past the end throw
 * Malformed, which parse turns into an empty result.
 */
#include "platform/pack/seven_zip_header.h"

#include <QFile>

#include <vector>

namespace {

enum Property : quint8 {
    End = 0x00,
    Header = 0x01,
    ArchiveProperties = 0x02,
    MainStreamsInfo = 0x04,
    FilesInfo = 0x05,
    PackInfo = 0x06,
    UnpackInfo = 0x07,
    SubStreamsInfo = 0x08,
    Size = 0x09,
    Crc = 0x0A,
    Folder = 0x0B,
    CodersUnpackSize = 0x0C,
    NumUnpackStream = 0x0D,
    EmptyStream = 0x0E,
    Attributes = 0x15,
};

constexpr qsizetype SignatureSize = 32;
constexpr quint64 HeaderLimit = 64 * 1024 * 1024;

struct Malformed {};

class Bytes {
public:
    explicit Bytes(QByteArrayView data) : m_data(data) {}
    quint8 byte() {
        if (m_pos >= m_data.size())
            throw Malformed();
        return quint8(m_data[m_pos++]);
    }
    // Little-endian: bytes 0x34 0x12 with size 2 give 0x1234.
    quint64 fixed(int size) {
        quint64 v = 0;
        for (int i = 0; i < size; ++i)
            v |= quint64(byte()) << (8 * i);
        return v;
    }
    // 7z's number: the leading one bits of the first byte count the bytes that follow.
    quint64 number() {
        // A first byte without its top bit is the value itself. A first byte of 0x81 followed by
        // 0x02 gives 0x02 plus (0x81 & 0x3F) shifted by 8, which is 258. A first byte of 0xFF
        // takes eight full bytes.
        const quint8 first = byte();
        quint8 mask = 0x80;
        quint64 value = 0;
        for (int i = 0; i < 8; ++i, mask >>= 1) {
            if (!(first & mask))
                return value | (quint64(first & (mask - 1)) << (8 * i));
            value |= quint64(byte()) << (8 * i);
        }
        return value;
    }
    QByteArrayView take(quint64 size) {
        // Compared as unsigned so that a huge size read from the data cannot wrap to a small one.
        if (size > quint64(m_data.size() - m_pos))
            throw Malformed();
        const QByteArrayView part = m_data.sliced(m_pos, qsizetype(size));
        m_pos += qsizetype(size);
        return part;
    }
    void expect(quint8 value) {
        if (byte() != value)
            throw Malformed();
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

std::vector<bool> definedBits(Bytes& in, quint64 count) {
    // Caps the allocation before a count read from the data is trusted.
    if (count > 1u << 20)
        throw Malformed();
    std::vector<bool> bits(count, true);
    // A nonzero first byte means all are defined, and no bit field follows.
    if (in.byte())
        return bits;
    quint8 current = 0;
    for (quint64 i = 0; i < count; ++i) {
        if (i % 8 == 0)
            current = in.byte();
        // Bits run from the highest: count 3 and byte 0xA0 give defined, not defined, defined.
        bits[i] = current & (0x80 >> (i % 8));
    }
    return bits;
}

struct Digest {
    bool defined = false;
    quint32 value = 0;
};

std::vector<Digest> digests(Bytes& in, quint64 count) {
    const std::vector<bool> defined = definedBits(in, count);
    std::vector<Digest> out(count);
    for (quint64 i = 0; i < count; ++i)
        if (defined[i])
            out[i] = {true, quint32(in.fixed(4))};
    return out;
}

QString methodName(QByteArrayView id) {
    static const struct {
        QByteArrayView id;
        const char* name;
    } names[] = {{QByteArrayView("\x00", 1), "Copy"}, {"\x03\x01\x01", "LZMA"},  {"\x21", "LZMA2"},
                 {"\x04\x01\x08", "Deflate"},         {"\x04\x02\x02", "BZip2"}, {"\x03\x04\x01", "PPMD"},
                 {"\x06\xf1\x07\x01", "7zAES"}};
    for (const auto& n : names)
        if (id == n.id)
            return QString::fromLatin1(n.name);
    // Unknown ids come back as upper-case hex: bytes 0x12 0x34 give "1234".
    return QString::fromLatin1(id.toByteArray().toHex().toUpper());
}

struct Streams {
    std::vector<quint64> packSizes;
    quint64 folders = 0;
    QString method;
    Digest folderCrc;
    quint64 unpackStreams = 1;
    Digest streamCrc;
};

void packInfo(Bytes& in, Streams& s) {
    in.number(); // pack position
    const quint64 count = in.number();
    // Sizes are kept, one per pack stream; pack CRCs are read only to step over them.
    for (quint8 id = in.byte(); id != End; id = in.byte()) {
        if (id == Size)
            for (quint64 i = 0; i < count; ++i)
                s.packSizes.push_back(in.number());
        else if (id == Crc)
            digests(in, count);
        else
            throw Malformed();
    }
}

void unpackInfo(Bytes& in, Streams& s) {
    in.expect(Folder);
    s.folders = in.number();
    if (s.folders != 1 || in.byte() != 0)
        throw Malformed();
    const quint64 coders = in.number();
    if (coders != 1)
        throw Malformed();
    // The low four bits give the length of the method id. A coder with 0x10 set is refused, and
    // one with 0x20 set has properties, which are skipped by their length.
    const quint8 flags = in.byte();
    s.method = methodName(in.take(flags & 0x0F));
    if (flags & 0x10)
        throw Malformed();
    if (flags & 0x20)
        in.take(in.number());
    in.expect(CodersUnpackSize);
    // The one unpacked size is read only to step over it.
    in.number();
    for (quint8 id = in.byte(); id != End; id = in.byte()) {
        if (id != Crc)
            throw Malformed();
        s.folderCrc = digests(in, 1)[0];
    }
}

void subStreamsInfo(Bytes& in, Streams& s) {
    for (quint8 id = in.byte(); id != End; id = in.byte()) {
        if (id == NumUnpackStream) {
            s.unpackStreams = in.number();
            if (s.unpackStreams != 1)
                throw Malformed();
        } else if (id == Crc) {
            // A stream CRC is kept only when the folder has none; header uses whichever is
            // defined.
            if (!s.folderCrc.defined)
                s.streamCrc = digests(in, 1)[0];
        } else {
            throw Malformed();
        }
    }
}

Streams streamsInfo(Bytes& in) {
    Streams s;
    for (quint8 id = in.byte(); id != End; id = in.byte()) {
        if (id == PackInfo)
            packInfo(in, s);
        else if (id == UnpackInfo)
            unpackInfo(in, s);
        else if (id == SubStreamsInfo)
            subStreamsInfo(in, s);
        else
            throw Malformed();
    }
    // Both must hold exactly one entry, which also keeps packSizes[0] valid in header.
    if (s.packSizes.size() != 1 || s.folders != 1)
        throw Malformed();
    return s;
}

void filesInfo(Bytes& in, SevenZipEntryDetails& details) {
    if (in.number() != 1)
        throw Malformed();
    for (quint8 type = in.byte(); type != End; type = in.byte()) {
        // Each file property carries its length, so unknown ones are skipped whole, and Attributes
        // is read from its own bounded slice.
        Bytes property(in.take(in.number()));
        if (type == EmptyStream)
            throw Malformed();
        if (type != Attributes)
            continue;
        const bool defined = definedBits(property, 1)[0];
        // The byte after the defined bit must be 0 before the four attribute bytes.
        if (property.byte() != 0)
            throw Malformed();
        if (defined) {
            details.attributes = quint32(property.fixed(4));
            details.attributesDefined = true;
        }
    }
}

SevenZipEntryDetails header(Bytes& in) {
    in.expect(Header);
    SevenZipEntryDetails details;
    bool haveStreams = false;
    for (quint8 id = in.byte(); id != End; id = in.byte()) {
        if (id == ArchiveProperties) {
            for (quint8 type = in.byte(); type != End; type = in.byte())
                in.take(in.number());
        } else if (id == MainStreamsInfo) {
            const Streams s = streamsInfo(in);
            // The folder CRC comes first, then the stream CRC; crcDefined is false when neither
            // was stored.
            const Digest crc = s.folderCrc.defined ? s.folderCrc : s.streamCrc;
            details.crc = crc.value;
            details.crcDefined = crc.defined;
            details.packedSize = s.packSizes[0];
            details.method = s.method;
            haveStreams = true;
        } else if (id == FilesInfo) {
            filesInfo(in, details);
        } else {
            throw Malformed();
        }
    }
    if (!haveStreams)
        throw Malformed();
    return details;
}

struct HeaderPlace {
    quint64 offset = 0;
    quint64 size = 0;
};

std::optional<HeaderPlace> headerPlace(QByteArrayView start) {
    // The start block is 32 bytes and begins with six signature bytes.
    if (start.size() < SignatureSize || !start.startsWith(QByteArrayView("7z\xbc\xaf\x27\x1c", 6)))
        return std::nullopt;
    Bytes in(start.sliced(12, 16));
    HeaderPlace place;
    // Bytes 12 to 27 hold the offset, then the size. The offset counts from the end of the 32-byte
    // start block, hence the addition.
    place.offset = in.fixed(8) + SignatureSize;
    place.size = in.fixed(8);
    if (place.size == 0 || place.size > HeaderLimit)
        return std::nullopt;
    return place;
}

std::optional<SevenZipEntryDetails> parse(QByteArrayView headerBytes) {
    try {
        Bytes in(headerBytes);
        return header(in);
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<SevenZipEntryDetails> ReadSingleEntryDetails(const QByteArray& archive) {
    const std::optional<HeaderPlace> place = headerPlace(archive);
    // The header must lie wholly inside the data held.
    if (!place || place->offset + place->size > quint64(archive.size()))
        return std::nullopt;
    return parse(QByteArrayView(archive).sliced(qsizetype(place->offset), qsizetype(place->size)));
}

std::optional<SevenZipEntryDetails> ReadSingleEntryDetailsOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the start block and, after a seek, the header are read, not the whole archive.
    const std::optional<HeaderPlace> place = headerPlace(file.read(SignatureSize));
    if (!place || place->offset + place->size > quint64(file.size()) || !file.seek(qint64(place->offset)))
        return std::nullopt;
    const QByteArray bytes = file.read(qint64(place->size));
    if (bytes.size() != qsizetype(place->size))
        return std::nullopt;
    return parse(bytes);
}
