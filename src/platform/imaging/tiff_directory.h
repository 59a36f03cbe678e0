#pragma once
// Reading and writing one TIFF directory (one page) of an open file.
#include "platform/imaging/page_image.h"
#include "platform/imaging/tiff_handle.h"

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
