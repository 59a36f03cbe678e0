/*
 * Wraps libjpeg for the PDF writer: reading a stream's header, re-coding only a colour stream's
 * luma coefficients as grey, joining a TIFF page's JPEG strips into one grey stream, and decoding
 * or encoding 8-bit grey. Each public function builds an ErrorTrap, hands it to its Decoder or
 * Encoder and calls setjmp before its first libjpeg call. That way a fatal libjpeg error comes
 * back as a std::runtime_error carrying libjpeg's message. JoinJpegStrips tries splicing first and
 * otherwise rebuilds the page from the strips' luma blocks.
 */
#include "platform/imaging/pdf_jpeg.h"

#include "platform/imaging/jpeg_strip_splice.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <stdexcept>
#include <string>

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// setjmp of the public function, which throws. Only libjpeg's C frames lie between the two.

namespace {

// manager must stay the first member, because exit casts the jpeg_error_mgr pointer it receives
// back to the enclosing ErrorTrap.
struct ErrorTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};

    ErrorTrap() {
        jpeg_std_error(&manager);
        manager.error_exit = &ErrorTrap::exit;
        // Warnings are discarded rather than printed; only fatal errors reach exit.
        manager.output_message = [](j_common_ptr) {};
    }

    [[noreturn]] static void exit(j_common_ptr info) {
        auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
        // The message is formatted into the trap, where error() reads it after the jump.
        info->err->format_message(info, trap->message);
        std::longjmp(trap->jump, 1);
    }

    std::runtime_error error() const {
        return std::runtime_error(std::string("Damaged JPEG page: ") + message);
    }
};

struct Decoder {
    jpeg_decompress_struct info{};

    explicit Decoder(ErrorTrap& trap) { info.err = &trap.manager; }
    ~Decoder() { jpeg_destroy_decompress(&info); }

    void open(const QByteArray& jpeg) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                     static_cast<unsigned long>(jpeg.size()));
        // Reading stops after the header with an image required, which fills the fields describe
        // uses.
        jpeg_read_header(&info, TRUE);
    }
};

struct Encoder {
    jpeg_compress_struct info{};
    unsigned char* buffer = nullptr;
    // jpeg_mem_dest fills buffer and size as compression proceeds, and the destructor frees that
    // buffer.
    unsigned long size = 0;

    explicit Encoder(ErrorTrap& trap) { info.err = &trap.manager; }
    ~Encoder() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }

    void open() {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
    }

    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size)); }
};

JpegStreamInfo describe(const jpeg_decompress_struct& info) {
    JpegStreamInfo result;
    result.width = int(info.image_width);
    result.height = int(info.image_height);
    result.components = info.num_components;
    // pdfGrey requires 8-bit samples, Huffman coding and a single component.
    const bool eightBitHuffman = info.data_precision == 8 && !info.arith_code;
    result.pdfGrey = eightBitHuffman && info.num_components == 1;
    if (info.jpeg_color_space == JCS_YCbCr && info.num_components == 3 && info.data_precision == 8) {
        const jpeg_component_info& y = info.comp_info[0];
        bool fullResolution = true;
        // Y is full resolution when no chroma component samples more finely than it. 4:2:0 (Y 2x2,
        // Cb and Cr 1x1) qualifies, but chroma factors above Y's do not.
        for (int i = 1; i < info.num_components; ++i)
            fullResolution = fullResolution && info.comp_info[i].h_samp_factor <= y.h_samp_factor &&
                             info.comp_info[i].v_samp_factor <= y.v_samp_factor;
        result.lumaSeparable = fullResolution;
    }
    return result;
}

void readStream(jpeg_decompress_struct& info, const QByteArray& bytes, boolean image) {
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    // With image FALSE a tables-only stream is accepted, and its tables stay in the decoder for
    // the abbreviated strips that follow.
    jpeg_read_header(&info, image);
}

// Whether the strip just read holds the next rows of the page with a luma to take as it is.
bool joinable(const jpeg_decompress_struct& strip, int width, int rows) {
    // rows is the strip's expected height: a page 1000 rows high in strips of 256 gives 256, 256,
    // 256 and 232.
    return int(strip.image_width) == width && int(strip.image_height) == rows && strip.data_precision == 8 &&
           (strip.num_components == 1 || describe(strip).lumaSeparable);
}

const UINT16* lumaQuantisation(const jpeg_compress_struct& page) {
    return page.quant_tbl_ptrs[page.comp_info[0].quant_tbl_no]->quantval;
}

// The page's grey encoder set up from its first strip, and the coefficient blocks of the whole page.
jvirt_barray_ptr startJoinedPage(jpeg_decompress_struct& strip, jpeg_compress_struct& page, int height) {
    // jpeg_set_colorspace resets table assignments, so the luma's table slot is saved and
    // restored. The slot is then filled with the table the strip's luma was actually coded with.
    jpeg_copy_critical_parameters(&strip, &page);
    page.image_height = JDIMENSION(height);
    const int lumaTable = page.comp_info[0].quant_tbl_no;
    jpeg_set_colorspace(&page, JCS_GRAYSCALE);
    page.comp_info[0].quant_tbl_no = lumaTable;
    std::memcpy(page.quant_tbl_ptrs[lumaTable]->quantval, strip.comp_info[0].quant_table->quantval,
                sizeof(JQUANT_TBL::quantval));
    auto* common = reinterpret_cast<j_common_ptr>(&page);
    // Block rows cover the page height rounded up to 8-pixel blocks, so 1000 rows make 125. The
    // array is pre-zeroed and realized before any access.
    jvirt_barray_ptr blocks =
        (*page.mem->request_virt_barray)(common, JPOOL_IMAGE, TRUE, strip.comp_info[0].width_in_blocks,
                                         JDIMENSION((height + DCTSIZE - 1) / DCTSIZE), 1);
    (*page.mem->realize_virt_arrays)(common);
    return blocks;
}

void copyLumaRows(jpeg_decompress_struct& strip, jvirt_barray_ptr from, jpeg_compress_struct& page,
                  jvirt_barray_ptr to, JDIMENSION at) {
    const jpeg_component_info& luma = strip.comp_info[0];
    for (JDIMENSION row = 0; row < luma.height_in_blocks; ++row) {
        JBLOCKARRAY source =
            (*strip.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&strip), from, row, 1, FALSE);
        JBLOCKARRAY target =
            (*page.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&page), to, at + row, 1, TRUE);
        // One block row of the strip's luma goes to page block row at + row.
        std::memcpy(target[0], source[0], sizeof(JBLOCK) * luma.width_in_blocks);
    }
}

// The page encoded from its strips' luma blocks; false, with nothing encoded, when they do not join.
bool joinStrips(jpeg_decompress_struct& strip, Encoder& page, const QByteArray& tables,
                const QList<QByteArray>& strips, int width, int height, int rowsPerStrip) {
    jpeg_create_decompress(&strip);
    if (!tables.isEmpty())
        readStream(strip, tables, FALSE);
    page.open();
    const JDIMENSION pageRows = JDIMENSION((height + DCTSIZE - 1) / DCTSIZE);
    jvirt_barray_ptr blocks = nullptr;
    JDIMENSION at = 0;
    for (qsizetype i = 0; i < strips.size(); ++i) {
        readStream(strip, strips[i], TRUE);
        // The last strip expects only the rows left, and any strip that fails the check aborts the
        // whole join.
        if (!joinable(strip, width, std::min(rowsPerStrip, height - int(i) * rowsPerStrip)))
            return false;
        jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&strip);
        const jpeg_component_info& luma = strip.comp_info[0];
        // The first strip sets up the page. Later strips must carry the same luma table, since the
        // joined stream has only one.
        if (!blocks)
            blocks = startJoinedPage(strip, page.info, height);
        else if (std::memcmp(luma.quant_table->quantval, lumaQuantisation(page.info),
                             sizeof(JQUANT_TBL::quantval)) != 0)
            return false;
        if (at + luma.height_in_blocks > pageRows)
            return false;
        copyLumaRows(strip, coefficients[0], page.info, blocks, at);
        at += luma.height_in_blocks;
        // This resets the decoder for the next strip while keeping the tables read so far.
        jpeg_abort_decompress(&strip);
    }
    // The strips must fill the page exactly: 32 + 32 + 32 + 29 block rows make 125 in the example
    // above.
    if (at != pageRows)
        return false;
    jpeg_write_coefficients(&page.info, &blocks);
    jpeg_finish_compress(&page.info);
    return true;
}

} // namespace

JpegStreamInfo ProbeJpeg(const QByteArray& jpeg) {
    ErrorTrap trap;
    Decoder decoder(trap);
    // setjmp returns nonzero only after a libjpeg error has jumped back, and the throw then
    // destroys the decoder and trap normally.
    if (setjmp(trap.jump))
        throw trap.error();
    decoder.open(jpeg);
    return describe(decoder.info);
}

QByteArray ExtractJpegLuma(const QByteArray& jpeg) {
    ErrorTrap trap;
    Decoder decoder(trap);
    Encoder encoder(trap);
    if (setjmp(trap.jump))
        throw trap.error();
    decoder.open(jpeg);
    if (!describe(decoder.info).lumaSeparable)
        throw std::runtime_error("The JPEG page has no full-resolution luma to take");
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&decoder.info);
    encoder.open();
    jpeg_copy_critical_parameters(&decoder.info, &encoder.info);
    const int lumaTable = encoder.info.comp_info[0].quant_tbl_no;
    // Switching to grey leaves one component, so only the Y coefficients are written. The table
    // slot is restored because jpeg_set_colorspace reassigns it.
    jpeg_set_colorspace(&encoder.info, JCS_GRAYSCALE);
    encoder.info.comp_info[0].quant_tbl_no = lumaTable;
    jpeg_write_coefficients(&encoder.info, coefficients);
    jpeg_finish_compress(&encoder.info);
    // The coefficient arrays belong to the decoder, so decompression is finished only after
    // compression has written them.
    jpeg_finish_decompress(&decoder.info);
    return encoder.bytes();
}

QByteArray JoinJpegStrips(const QByteArray& tables, const QList<QByteArray>& strips, int width, int height,
                          int rowsPerStrip) {
    if (std::optional<QByteArray> spliced = SpliceGreyJpegStrips(tables, strips, width, height, rowsPerStrip))
        return *spliced;
    // The strip count is the rows rounded up over rowsPerStrip: 1000 rows at 256 need 4. With
    // several strips, each must span whole 8-row blocks so their block rows meet.
    const qsizetype count = rowsPerStrip > 0 ? (qsizetype(height) + rowsPerStrip - 1) / rowsPerStrip : 0;
    if (width <= 0 || height <= 0 || count == 0 || strips.size() != count ||
        (count > 1 && rowsPerStrip % DCTSIZE != 0))
        return {};
    ErrorTrap trap;
    Decoder decoder(trap);
    Encoder encoder(trap);
    if (setjmp(trap.jump))
        throw trap.error();
    if (!joinStrips(decoder.info, encoder, tables, strips, width, height, rowsPerStrip))
        return {};
    return encoder.bytes();
}

QImage DecodeJpegGrey(const QByteArray& jpeg) {
    ErrorTrap trap;
    Decoder decoder(trap);
    QImage image;
    if (setjmp(trap.jump))
        throw trap.error();
    decoder.open(jpeg);
    // libjpeg converts colour streams to grey itself while decoding.
    decoder.info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&decoder.info);
    image =
        QImage(int(decoder.info.output_width), int(decoder.info.output_height), QImage::Format_Grayscale8);
    if (image.isNull())
        throw std::runtime_error("Not enough memory for the JPEG page");
    // Each call decodes one scanline straight into the image's row.
    while (decoder.info.output_scanline < decoder.info.output_height) {
        JSAMPROW row = image.scanLine(int(decoder.info.output_scanline));
        jpeg_read_scanlines(&decoder.info, &row, 1);
    }
    jpeg_finish_decompress(&decoder.info);
    return image;
}

QByteArray EncodeJpegGrey(const QImage& grey, int quality) {
    if (grey.format() != QImage::Format_Grayscale8 || grey.isNull())
        throw std::invalid_argument("EncodeJpegGrey takes a Format_Grayscale8 image");
    ErrorTrap trap;
    Encoder encoder(trap);
    if (setjmp(trap.jump))
        throw trap.error();
    encoder.open();
    encoder.info.image_width = JDIMENSION(grey.width());
    encoder.info.image_height = JDIMENSION(grey.height());
    encoder.info.input_components = 1;
    encoder.info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&encoder.info);
    // libjpeg clamps quality to 1..100, and forcing baseline keeps quantisation values within 8
    // bits.
    jpeg_set_quality(&encoder.info, quality, TRUE);
    jpeg_start_compress(&encoder.info, TRUE);
    while (encoder.info.next_scanline < encoder.info.image_height) {
        // jpeg_write_scanlines takes non-const rows, hence the cast.
        JSAMPROW row = const_cast<JSAMPROW>(grey.constScanLine(int(encoder.info.next_scanline)));
        jpeg_write_scanlines(&encoder.info, &row, 1);
    }
    jpeg_finish_compress(&encoder.info);
    return encoder.bytes();
}
