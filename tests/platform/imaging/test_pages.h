#pragma once
// Small generated pages for the imaging tests.
#include "platform/imaging/page_image.h"
#include "tests/support/test_files.h"

#include <QString>

// A page whose pixels depend on their position, so that moves and turns show.
PageImage MakePage(QImage::Format format, int width, int height, double dpi = 300);
// Writes a page file of pages whose widths are the given values (to tell them apart).
void WritePagesOfWidths(const QString& path, std::initializer_list<int> widths);
// The widths of every page of a TIFF, read with libtiff directly.
std::vector<int> PageWidths(const QString& path);
// Every raw strip of page index, concatenated, read with libtiff directly.
QByteArray RawPageData(const QString& path, int index);
// Overwrites the middle of the first strip of page index with JPEG end markers: libjpeg then warns of
// damaged data and fills the rest of the strip with grey.
void DamageJpegData(const QString& path, int index);
