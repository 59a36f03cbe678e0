/*
 * Writes and reads ticket TIFFs for the review tests. Each page is a 300-dpi, 8-bit grey image, 30
 * rows high and 40 + label pixels wide, so subtracting 40 from each width read back recovers the
 * labels. Page-file output is built one page at a time; the lossless variant collects a PageList
 * and saves it once.
 */
#include "review_files.h"

#include "platform/imaging/page_list.h"
#include "platform/imaging/tiff_page_file.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <tiffio.h>

namespace {

constexpr int kBaseWidth = 40;

PageImage LabelledPage(int label) {
    QImage image(kBaseWidth + label, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = uchar((x * 7 + y * 3 + label * 29) % 256);
    }
    return {image, 300, 300};
}

} // namespace

void WriteTicketFile(const QString& path, const QList<int>& labels) {
    for (int i = 0; i < labels.size(); ++i) {
        // The first label creates the file; each later one is inserted at index i, after the i
        // pages already written. An empty label list writes no file.
        if (i == 0)
            WritePageFile(path, LabelledPage(labels[i]));
        else
            InsertPageFilePage(path, i, LabelledPage(labels[i]));
    }
}

void WriteLosslessTicketFile(const QString& path, const QList<int>& labels) {
    PageList pages;
    for (int label : labels)
        pages.append(LabelledPage(label));
    SaveLosslessTiff(path, pages);
}

QList<int> PageLabels(const QString& path) {
    QList<int> labels;
    try {
        TiffPageReader reader(path);
        for (int i = 0; i < reader.count(); ++i)
            labels.append(reader.read(i).pixels.width() - kBaseWidth);
    } catch (const std::exception&) {
        // Any std::exception while opening or reading gives an empty list, the same result as a
        // file with no pages.
        return {};
    }
    return labels;
}

bool AllPagesInPageFileFormat(const QString& path) {
    // There is no try here; a file with no pages returns true.
    TiffPageReader reader(path);
    for (int i = 0; i < reader.count(); ++i) {
        if (!reader.isPageFileFormat(i))
            return false;
    }
    return true;
}
