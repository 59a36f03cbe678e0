#pragma once
// Pages, JPEG streams and the poppler-utils / qpdf read-back used by the PDF tests.
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

// A scanned-looking page: white paper, black text lines, a grey ramp and, when colour, coloured boxes.
QImage MakeScanPage(int width, int height, bool colour, int seed = 1);

// Mean absolute difference of two images of one size, as grey.
double MeanGreyDifference(const QImage& a, const QImage& b);

// A PDF of one grey page of 72 x 72 points, as the stored-pages writer makes it.
QByteArray OneGreyPagePdf();

// The image as a JPEG file's bytes, written by Qt's own JPEG writer.
QByteArray QtJpeg(const QImage& image, int quality = 50, bool progressive = false);

// A program run with its arguments; stdout and stderr together. The exit code goes to *exitCode.
QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

// Writes bytes into the test's home folder and returns the path.
QString WriteTestFile(const QString& name, const QByteArray& bytes);

// One row of `pdfimages -list`.
struct ListedImage {
    int page = 0;
    int width = 0;
    int height = 0;
    QString color;
    int components = 0;
    int bitsPerComponent = 0;
    QString encoding;
};
std::vector<ListedImage> ListPdfImages(const QString& pdf);

// Every page's size in points, from `pdfinfo`.
std::vector<QSizeF> PdfPageSizes(const QString& pdf);

// `qpdf --check` passed without a warning.
bool QpdfCheckClean(const QString& pdf, QString* report = nullptr);

// The images of the PDF extracted by `pdfimages` (with -j: DCT streams as they are), sorted by name.
QStringList ExtractPdfImages(const QString& pdf, bool jpegAsIs);
