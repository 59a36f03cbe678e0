#include "platform/imaging/pdf_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>
#include <string>

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// setjmp of the public function, which throws. Only libjpeg's C frames lie between the two.

namespace {

struct ErrorTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};

    ErrorTrap() {
        jpeg_std_error(&manager);
        manager.error_exit = &ErrorTrap::exit;
        manager.output_message = [](j_common_ptr) {};
    }

    [[noreturn]] static void exit(j_common_ptr info) {
        auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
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
        jpeg_read_header(&info, TRUE);
    }
};

struct Encoder {
    jpeg_compress_struct info{};
    unsigned char* buffer = nullptr;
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
    const bool eightBitHuffman = info.data_precision == 8 && !info.arith_code;
    result.pdfGrey = eightBitHuffman && info.num_components == 1;
    if (info.jpeg_color_space == JCS_YCbCr && info.num_components == 3 && info.data_precision == 8) {
        const jpeg_component_info& y = info.comp_info[0];
        bool fullResolution = true;
        for (int i = 1; i < info.num_components; ++i)
            fullResolution = fullResolution && info.comp_info[i].h_samp_factor <= y.h_samp_factor &&
                             info.comp_info[i].v_samp_factor <= y.v_samp_factor;
        result.lumaSeparable = fullResolution;
    }
    return result;
}

} // namespace

JpegStreamInfo ProbeJpeg(const QByteArray& jpeg) {
    ErrorTrap trap;
    Decoder decoder(trap);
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
    jpeg_set_colorspace(&encoder.info, JCS_GRAYSCALE);
    encoder.info.comp_info[0].quant_tbl_no = lumaTable;
    jpeg_write_coefficients(&encoder.info, coefficients);
    jpeg_finish_compress(&encoder.info);
    jpeg_finish_decompress(&decoder.info);
    return encoder.bytes();
}

QImage DecodeJpegGrey(const QByteArray& jpeg) {
    ErrorTrap trap;
    Decoder decoder(trap);
    QImage image;
    if (setjmp(trap.jump))
        throw trap.error();
    decoder.open(jpeg);
    decoder.info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&decoder.info);
    image =
        QImage(int(decoder.info.output_width), int(decoder.info.output_height), QImage::Format_Grayscale8);
    if (image.isNull())
        throw std::runtime_error("Not enough memory for the JPEG page");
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
    jpeg_set_quality(&encoder.info, quality, TRUE);
    jpeg_start_compress(&encoder.info, TRUE);
    while (encoder.info.next_scanline < encoder.info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(grey.constScanLine(int(encoder.info.next_scanline)));
        jpeg_write_scanlines(&encoder.info, &row, 1);
    }
    jpeg_finish_compress(&encoder.info);
    return encoder.bytes();
}
