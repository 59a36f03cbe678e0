/* The plain C interface of the barcode plug-in module "ievision" and of its loader. */
#ifndef QUORALIS_IEVISION_ABI_H
#define QUORALIS_IEVISION_ABI_H

#ifdef __cplusplus
extern "C" {
#endif

#define IEVISION_ABI_VERSION 1

enum ievision_pixel_format {
    IEVISION_GREY8 = 0,  /* one byte a pixel */
    IEVISION_RGB24 = 1,  /* red, green, blue */
    IEVISION_BGRX32 = 2, /* blue, green, red, unused (Qt's RGB32 on little-endian machines) */
};

typedef struct ievision_image {
    const unsigned char* data;
    int width;
    int height;
    int stride; /* bytes from one row to the next */
    int format; /* enum ievision_pixel_format */
} ievision_image;

/* A rectangle in image pixels; a width or height of 0 stands for the whole image. */
typedef struct ievision_rect {
    int x;
    int y;
    int width;
    int height;
} ievision_rect;

typedef struct ievision_scanner ievision_scanner;
typedef struct ievision_result ievision_result;

int ievision_abi_version(void);
ievision_scanner* ievision_create_barcode_scanner(void);
void ievision_destroy_barcode_scanner(ievision_scanner* scanner);
/* Reads every symbol of the formats that zxing-cpp reads within the rectangle, in reading order.
   Returns NULL on failure; ievision_last_error then tells why. */
ievision_result* ievision_scan(ievision_scanner* scanner, const ievision_image* image, ievision_rect rect);
const char* ievision_last_error(const ievision_scanner* scanner);
int ievision_result_size(const ievision_result* result);
/* The symbol's data text (UTF-8) and zxing-cpp's name of its format ("Code128", "EAN-13", "QRCode",
   "DataMatrix" ...). */
const char* ievision_result_text(const ievision_result* result, int index);
const char* ievision_result_format(const ievision_result* result, int index);
/* The symbol's bounding box in image pixels. */
ievision_rect ievision_result_rect(const ievision_result* result, int index);
void ievision_free_result(ievision_result* result);

#ifdef __cplusplus
}
#endif

#endif
