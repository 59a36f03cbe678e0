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
