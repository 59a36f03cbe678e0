#pragma once
// Small generated pages for the imaging tests.
#include "platform/imaging/page_image.h"
#include "tests/support/test_files.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// A page whose pixels depend on their position, so that moves and turns show.
PageImage MakePage(QImage::Format format, int width, int height, double dpi = 300);
// Writes a page file of pages whose widths are the given values (to tell them apart).
void WritePagesOfWidths(const QString& path, const std::vector<int>& widths);
// The widths of every page of a TIFF, read with libtiff directly.
std::vector<int> PageWidths(const QString& path);
// Each page of a TIFF as "width x height, compression, bits per sample, x dpi / y dpi", read with libtiff.
QStringList PageFormats(const QString& path);
// Every page of a TIFF as grey pixels, decoded with libtiff directly.
QList<QImage> DecodedGreyPages(const QString& path);
// Every raw strip of page index, concatenated, read with libtiff directly.
QByteArray RawPageData(const QString& path, int index);
// Overwrites the middle of the first strip of page index with JPEG end markers: libjpeg then warns of
// damaged data and fills the rest of the strip with grey.
void DamageJpegData(const QString& path, int index);

// A page of a stored document: its size in pixels and its grey level.
struct StoredPage {
    QSize size;
    int grey = 128;
};
// A stored document's pages as the import and the capture write them (page-file format, 200 dpi).
QByteArray StoredPageFile(const QList<StoredPage>& pages);
