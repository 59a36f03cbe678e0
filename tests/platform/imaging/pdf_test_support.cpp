/*
 * Helpers for PDF tests. They synthesize scan-like pages, encode them as JPEG with Qt, write files
 * under TestHome, and inspect produced PDFs by running pdfimages, pdfinfo and qpdf and parsing
 * their text output. RunTool is the process runner these inspecting helpers share. A problem in
 * the tool run shows up as a gtest expectation failure, not an exception.
 */
#include "tests/platform/imaging/pdf_test_support.h"

#include "platform/imaging/pdf_writer.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdlib>

// Draws rows of black word blocks whose widths come from the seeded generator, so a seed always
// gives the same page. It adds a grey ramp and, for colour pages, two coloured blocks. Rows are
// line = max(4, height/40) tall and start two lines apart; e.g. height 800 gives 20-pixel rows at
// y = 20, 60, … while y + 20 < 800.
QImage MakeScanPage(int width, int height, bool colour, int seed) {
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QRandomGenerator random{quint32(seed)};
    const int line = qMax(4, height / 40);
    for (int y = line; y + line < height; y += 2 * line)
        for (int x = width / 20; x < width * 9 / 10;) {
            // Word widths run from 1 to max(2, width/10), and the gap after each word equals the
            // row height.
            const int word = 1 + int(random.bounded(qMax(2, width / 10)));
            painter.fillRect(x, y, word, line, Qt::black);
            x += word + line;
        }
    // A ramp over a third of the width, grey 255 * x / (width/3) rising from black; it needs a
    // width of at least 3 to keep the divisor above zero.
    for (int x = 0; x < width / 3; ++x)
        painter.fillRect(width / 2 + x, height / 2, 1, height / 8,
                         QColor::fromHsv(0, 0, 255 * x / (width / 3)));
    if (colour) {
        painter.fillRect(width / 10, height / 10, width / 4, height / 6, QColor(200, 30, 40));
        painter.fillRect(width / 2, height * 3 / 4, width / 3, height / 8, QColor(20, 90, 220));
    }
    return page;
}

QByteArray QtJpeg(const QImage& image, int quality, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Standard output and error arrive merged, with a wait of up to 60 s; a crash gives exit code
    // -1 when one is asked for.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not finish";
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return output;
}

QString WriteTestFile(const QString& name, const QByteArray& bytes) {
    const QString path = TestHome() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

std::vector<ListedImage> ListPdfImages(const QString& pdf) {
    std::vector<ListedImage> images;
    const QStringList lines = RunTool("pdfimages", {"-list", pdf}).split('\n');
    // The first two lines of the listing are headings, and rows with fewer than nine fields are
    // skipped. Fields 0, 3, 4, 5, 6, 7 and 8 are kept by position.
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        if (f.size() < 9)
            continue;
        images.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[5], f[6].toInt(), f[7].toInt(), f[8]});
    }
    return images;
}

std::vector<QSizeF> PdfPageSizes(const QString& pdf) {
    std::vector<QSizeF> sizes;
    static const QRegularExpression pageSize(QStringLiteral("^Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    // Asking for pages 1 to 100000 makes pdfinfo print a size line for every page; each matched
    // line gives width and height in points.
    const QStringList lines = RunTool("pdfinfo", {"-f", "1", "-l", "100000", pdf}).split('\n');
    for (const QString& line : lines) {
        const auto match = pageSize.match(line);
        if (match.hasMatch())
            sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return sizes;
}

bool QpdfCheckClean(const QString& pdf, QString* report) {
    int exitCode = -1;
    const QString output = RunTool("qpdf", {"--check", pdf}, &exitCode);
    if (report)
        *report = output;
    // Clean means exit code 0, the tool's no-errors sentence, and no warning anywhere in the
    // output.
    return exitCode == 0 && output.contains("No syntax or stream encoding errors found") &&
           !output.contains("WARNING");
}

QStringList ExtractPdfImages(const QString& pdf, bool jpegAsIs) {
    // A random folder name keeps extractions apart, and -j makes pdfimages keep JPEG streams as
    // they are; the files come back sorted by name.
    const QString folder =
        TestHome() + "/extracted-" + QString::number(QRandomGenerator::global()->generate());
    QDir().mkpath(folder);
    QStringList arguments;
    if (jpegAsIs)
        arguments << "-j";
    RunTool("pdfimages", arguments << pdf << folder + "/img");
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files << folder + "/" + name;
    return files;
}

// Averages the absolute grey-level difference per pixel over a's size, so b must be at least as
// large as a.
double MeanGreyDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(int(x.constScanLine(row)[col]) - int(y.constScanLine(row)[col]));
    return sum / (double(x.width()) * x.height());
}

// One 72 by 72 page filled with grey 90, written in StoredPages form and returned as PDF bytes.
QByteArray OneGreyPagePdf() {
    PdfWriter writer(PdfPageForm::StoredPages);
    QImage page(72, 72, QImage::Format_Grayscale8);
    page.fill(90);
    writer.addPage({72, 72, 72, 72, {}, page});
    return writer.toBytes();
}
