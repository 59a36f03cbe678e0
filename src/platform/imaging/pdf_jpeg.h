#pragma once
// The JPEG work of the PDF writer, on libjpeg: what a stream holds, its luma as a grey stream,
// decoding to grey and encoding grey pixels. Every function throws std::runtime_error on a damaged
// stream.
#include <QByteArray>
#include <QImage>
#include <QList>

struct JpegStreamInfo {
    int width = 0;
    int height = 0;
    int components = 0;
    // One 8-bit grey component, Huffman coded: a PDF DCTDecode image as it is.
    bool pdfGrey = false;
    // YCbCr with a full-resolution Y: the Y coefficients alone make a grey stream without decoding.
    bool lumaSeparable = false;
};

JpegStreamInfo ProbeJpeg(const QByteArray& jpeg);

// A baseline grey JPEG made of the stream's Y coefficients, unchanged (no decoding, no new loss).
QByteArray ExtractJpegLuma(const QByteArray& jpeg);

// The strips of one JPEG-compressed page (a TIFF's, each an abbreviated or complete stream of rowsPerStrip
// rows, the last one of the rows left; tables: the streams' shared tables, may be empty) as one grey JPEG of
// the page's luma coefficients, unchanged (no new loss): grey baseline strips spliced as they are
// (jpeg_strip_splice.h), others re-coded from their coefficients without decoding them. Empty when the strips
// cannot be joined that way: strips of rows that are no whole number of blocks, no full-resolution luma,
// sizes or luma tables that differ from strip to strip.
QByteArray JoinJpegStrips(const QByteArray& tables, const QList<QByteArray>& strips, int width, int height,
                          int rowsPerStrip);

// Decodes any stream libjpeg can read into Format_Grayscale8.
QImage DecodeJpegGrey(const QByteArray& jpeg);

// Encodes a Format_Grayscale8 image as a baseline grey JPEG.
QByteArray EncodeJpegGrey(const QImage& grey, int quality);
