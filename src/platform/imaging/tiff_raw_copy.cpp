/*
 * Copies one TIFF directory from one open file to another without decoding: a fixed list of tags,
 * then every strip or tile's compressed bytes unchanged, then the directory is written. Tags not
 * in the list are not carried over. Old-style JPEG pages are refused before anything is written.
 */
#include "platform/imaging/tiff_directory.h"

#include <vector>

namespace {

// Absent tags are skipped, leaving the output's default. T must be the type libtiff uses for the
// tag; the resolutions, for example, are read as float.
template <typename T> void copyField(TIFF* in, TIFF* out, ttag_t tag) {
    T value{};
    if (TIFFGetField(in, tag, &value) == 1)
        TIFFSetField(out, tag, value);
}

void copyText(TIFF* in, TIFF* out, ttag_t tag) {
    const char* text = nullptr;
    // A tag that is present but holds a null text is skipped.
    if (TIFFGetField(in, tag, &text) == 1 && text)
        TIFFSetField(out, tag, text);
}

void copyCounted(TIFF* in, TIFF* out, ttag_t tag) {
    uint32_t count = 0;
    void* data = nullptr;
    // Tags stored as a count and a data pointer; a zero count is skipped.
    if (TIFFGetField(in, tag, &count, &data) == 1 && count > 0)
        TIFFSetField(out, tag, count, data);
}

void copyTags(TIFF* in, TIFF* out) {
    copyField<uint32_t>(in, out, TIFFTAG_IMAGEWIDTH);
    copyField<uint32_t>(in, out, TIFFTAG_IMAGELENGTH);
    copyField<uint16_t>(in, out, TIFFTAG_BITSPERSAMPLE);
    copyField<uint16_t>(in, out, TIFFTAG_SAMPLESPERPIXEL);
    // Compression is set before the codec-specific tags copied later (predictor, fax options, JPEG
    // tables), since libtiff knows those tags only once the compression is set.
    copyField<uint16_t>(in, out, TIFFTAG_COMPRESSION);
    copyField<uint16_t>(in, out, TIFFTAG_PHOTOMETRIC);
    copyField<uint16_t>(in, out, TIFFTAG_PLANARCONFIG);
    for (ttag_t tag : {TIFFTAG_FILLORDER, TIFFTAG_ORIENTATION, TIFFTAG_RESOLUTIONUNIT, TIFFTAG_PREDICTOR,
                       TIFFTAG_SAMPLEFORMAT, TIFFTAG_YCBCRPOSITIONING, TIFFTAG_THRESHHOLDING, TIFFTAG_INKSET})
        copyField<uint16_t>(in, out, tag);
    for (ttag_t tag : {TIFFTAG_SUBFILETYPE, TIFFTAG_ROWSPERSTRIP, TIFFTAG_TILEWIDTH, TIFFTAG_TILELENGTH,
                       TIFFTAG_GROUP3OPTIONS, TIFFTAG_GROUP4OPTIONS})
        copyField<uint32_t>(in, out, tag);
    for (ttag_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION, TIFFTAG_YPOSITION})
        copyField<float>(in, out, tag);
    for (ttag_t tag :
         {TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_SOFTWARE, TIFFTAG_DATETIME, TIFFTAG_ARTIST, TIFFTAG_MAKE,
          TIFFTAG_MODEL, TIFFTAG_DOCUMENTNAME, TIFFTAG_PAGENAME, TIFFTAG_HOSTCOMPUTER})
        copyText(in, out, tag);
    // Carries the shared tables that the copied JPEG strips depend on.
    copyCounted(in, out, TIFFTAG_JPEGTABLES);
    copyCounted(in, out, TIFFTAG_ICCPROFILE);
    uint16_t horizontal = 0, vertical = 0;
    // Subsampling is read and written as a horizontal and a vertical value.
    if (TIFFGetField(in, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical) == 1)
        TIFFSetField(out, TIFFTAG_YCBCRSUBSAMPLING, horizontal, vertical);
    float* reference = nullptr;
    if (TIFFGetField(in, TIFFTAG_REFERENCEBLACKWHITE, &reference) == 1)
        TIFFSetField(out, TIFFTAG_REFERENCEBLACKWHITE, reference);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // The colour map is three arrays, so bits per sample is copied first.
    if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue) == 1)
        TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // Extra samples are a count followed by an array of that many values.
    if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1)
        TIFFSetField(out, TIFFTAG_EXTRASAMPLES, extraCount, extra);
}

void copyChunks(const TiffHandle& in, TiffHandle& out) {
    TIFF* src = in.get();
    TIFF* dst = out.get();
    const bool tiled = TIFFIsTiled(src);
    const uint32_t chunks = tiled ? TIFFNumberOfTiles(src) : TIFFNumberOfStrips(src);
    std::vector<unsigned char> buffer;
    // Each chunk is read raw and written raw at the same index; the buffer is reused across
    // chunks.
    for (uint32_t i = 0; i < chunks; ++i) {
        const uint64_t size = TIFFGetStrileByteCount(src, i);
        // A byte count of 2^31 or more is treated as damage.
        in.check(size < (uint64_t(1) << 31), "damaged strip size");
        // At least one byte, so data() points to storage even for an empty chunk; a size of 0
        // reads and writes 0 bytes.
        buffer.resize(size_t(std::max<uint64_t>(size, 1)));
        const tmsize_t read = tiled ? TIFFReadRawTile(src, i, buffer.data(), tmsize_t(size))
                                    : TIFFReadRawStrip(src, i, buffer.data(), tmsize_t(size));
        in.check(read == tmsize_t(size), "cannot read the page data");
        const tmsize_t written = tiled ? TIFFWriteRawTile(dst, i, buffer.data(), read)
                                       : TIFFWriteRawStrip(dst, i, buffer.data(), read);
        out.check(written == read, "cannot write the page data");
    }
}

} // namespace

void CopyTiffDirectoryRaw(const TiffHandle& in, TiffHandle& out) {
    uint16_t compression = 0;
    TIFFGetFieldDefaulted(in.get(), TIFFTAG_COMPRESSION, &compression);
    // Defaulted, so a page without the tag counts as uncompressed.
    if (compression == COMPRESSION_OJPEG)
        in.fail(QStringLiteral("old-style JPEG pages cannot be copied"));
    copyTags(in.get(), out.get());
    copyChunks(in, out);
    // Written only after every chunk, which ends this page in the output and starts the next
    // directory.
    out.check(TIFFWriteDirectory(out.get()) == 1, "cannot write the page");
}
