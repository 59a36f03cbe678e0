#pragma once
// Reading and writing one TIFF directory (one page) of an open file.
#include "platform/imaging/page_image.h"
#include "platform/imaging/tiff_handle.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The current directory's pixels and resolution.
PageImage ReadTiffDirectory(const TiffHandle& in);

// A page in the page-file format: JPEG, quality 50, 8 bits per sample, 200 x 200 dpi recorded;
// 1-bit and grey palette pages as 8-bit grey, colour as YCbCr.
void WritePageFileDirectory(TiffHandle& out, const PageImage& page);

// A lossless page keeping the pixel format and the resolution: G4 for 1-bit pages, fast Zstandard otherwise
// (for the private page cache and the processing copy, which only this program reads).
void WriteLosslessDirectory(TiffHandle& out, const PageImage& page);

// Copies the current directory of in to out: its tags and its compressed strips or tiles unchanged.
void CopyTiffDirectoryRaw(const TiffHandle& in, TiffHandle& out);

// Whether the current directory already is in the page-file format.
bool IsPageFileDirectory(const TiffHandle& in);

// The JPEG data of a page as stored: the shared tables and the strips of rowsPerStrip rows (the last one of
// the rows left).
struct TiffJpegStrips {
    int width = 0;
    int height = 0;
    int rowsPerStrip = 0;
    double xDpi = 0;
    double yDpi = 0;
    QByteArray tables;
    QList<QByteArray> strips;
};

// The current directory's JPEG strips, for an 8-bit grey or YCbCr page in JPEG strips; nothing for any other.
std::optional<TiffJpegStrips> ReadTiffJpegStrips(const TiffHandle& in);
