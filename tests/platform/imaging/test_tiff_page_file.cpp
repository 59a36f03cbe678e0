/*
 * Checks the TIFF page files: writing and reading single pages, inserting pages, and copying pages
 * already in the page-file format. It also covers lossless pages and batches, in which
 * EncodedBatchPages encodes pages into scratch files and PageFileBatch files them into targets.
 * Written tags are read back directly with libtiff, with the quantisation tables parsed out of
 * JPEGTABLES. Untouched pages are compared as raw page data to show they stay byte-identical.
 * Failing cases check that a TiffError names the file and that every file, scratch ".part" files
 * included, is left as it was.
 */
#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/page_list.h"
#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_page_file.h"
#include "test_pages.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <tiffio.h>

namespace {

// Annex K luminance and chrominance tables, which libjpeg uses unscaled at quality 50.
constexpr int kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
// The first 16 entries of the chrominance table in natural order; only these are compared.
constexpr int kChrominanceHead[16] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99};
// QuantTables stores the k-th value of a table at index kZigzag[k], turning the stream's order
// into natural order.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The quantisation tables of a JPEGTABLES stream, each in natural order.
std::vector<std::vector<int>> QuantTables(const QByteArray& stream) {
    std::vector<std::vector<int>> tables;
    // Bytes 0 and 1 are the start-of-image marker. Each segment after them is 0xff, a code and a
    // two-byte big-endian length that counts itself but not the marker, hence the step of 2 +
    // length.
    int pos = 2;
    // Parsing stops at the first byte that is not 0xff or when fewer than 4 bytes remain.
    while (pos + 4 <= stream.size() && uchar(stream[pos]) == 0xff) {
        const int marker = uchar(stream[pos + 1]);
        const int length = uchar(stream[pos + 2]) * 256 + uchar(stream[pos + 3]);
        // Segments with code 0xdb hold quantisation tables; all others are skipped.
        if (marker == 0xdb) {
            // A segment may hold several 65-byte tables, each a byte of precision and number
            // followed by 64 eight-bit values: a length of 132 = 2 + 2 x 65 holds two.
            for (int t = pos + 4; t + 65 <= pos + 2 + length; t += 65) {
                std::vector<int> table(64);
                for (int k = 0; k < 64; ++k)
                    table[size_t(kZigzag[k])] = uchar(stream[t + 1 + k]);
                tables.push_back(table);
            }
        }
        pos += 2 + length;
    }
    return tables;
}

struct PageTags {
    // Zeroes stand for tags libtiff did not return, which then fail the comparisons.
    uint16_t compression = 0, bits = 0, samples = 0, photometric = 0, unit = 0;
    float xres = 0, yres = 0;
    uint32_t width = 0, height = 0;
    QByteArray tables;
};

PageTags ReadTags(const QString& path) {
    PageTags tags;
    // Only the first directory is read.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return tags;
    }
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &tags.compression);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &tags.bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &tags.samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &tags.photometric);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &tags.unit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &tags.xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &tags.yres);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &tags.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &tags.height);
    uint32_t count = 0;
    void* data = nullptr;
    // The pointer refers to libtiff's own memory, so the bytes are copied before TIFFClose.
    if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &data))
        tags.tables = QByteArray(static_cast<const char*>(data), qsizetype(count));
    TIFFClose(tif);
    return tags;
}

class TiffPageFileTest : public testing::Test {
protected:
    QString file(const QString& name) const { return TestHome() + "/" + name; }
};

TEST_F(TiffPageFileTest, PageFileFormatTagsReadBackWithLibtiff) {
    QImage colourPalette(64, 48, QImage::Format_Indexed8);
    colourPalette.setColorTable({qRgb(200, 10, 10), qRgb(10, 200, 10)});
    // Every pixel takes colour index 1, the green entry.
    colourPalette.fill(1);
    QImage greyPalette(64, 48, QImage::Format_Indexed8);
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys << qRgb(i, i, i);
    greyPalette.setColorTable(greys);
    // Every pixel is grey 100 through the identity palette.
    greyPalette.fill(100);
    struct Case {
        const char* name;
        PageImage page;
        uint16_t samples;
        uint16_t photometric;
    } cases[] = {
        {"1-bit", MakePage(QImage::Format_Mono, 120, 80, 300), 1, PHOTOMETRIC_MINISBLACK},
        {"grey palette", {greyPalette, 150, 150}, 1, PHOTOMETRIC_MINISBLACK},
        {"colour palette", {colourPalette, 300, 300}, 3, PHOTOMETRIC_YCBCR},
        {"8-bit grey", MakePage(QImage::Format_Grayscale8, 120, 80, 300), 1, PHOTOMETRIC_MINISBLACK},
        {"16-bit grey", MakePage(QImage::Format_Grayscale16, 120, 80, 600), 1, PHOTOMETRIC_MINISBLACK},
        {"RGB", MakePage(QImage::Format_RGB888, 120, 80, 300), 3, PHOTOMETRIC_YCBCR},
        {"16-bit RGB", MakePage(QImage::Format_RGBX64, 120, 80, 300), 3, PHOTOMETRIC_YCBCR},
    };
    // Whatever the source depth or palette, the file holds 8 bits per sample. Grey sources,
    // one-bit and grey palette included, are stored as one-sample MINISBLACK. Colour sources,
    // colour palette included, are stored as three-sample YCbCr.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file("page.tif");
        WritePageFile(path, c.page);
        const PageTags tags = ReadTags(path);
        EXPECT_EQ(tags.compression, 7);
        EXPECT_EQ(tags.bits, 8);
        EXPECT_EQ(tags.samples, c.samples);
        EXPECT_EQ(tags.photometric, c.photometric);
        EXPECT_EQ(tags.unit, RESUNIT_INCH);
        // The resolution is written as 200 dpi even though the pages say 150, 300 or 600.
        EXPECT_FLOAT_EQ(tags.xres, 200);
        EXPECT_FLOAT_EQ(tags.yres, 200);
        EXPECT_EQ(int(tags.width), c.page.pixels.width()) << "pixels are never resampled";
        EXPECT_EQ(int(tags.height), c.page.pixels.height());
        const auto tables = QuantTables(tags.tables);
        // Grey pages carry only the luminance table; colour pages a chrominance one as well.
        ASSERT_EQ(tables.size(), c.samples == 1 ? 1u : 2u);
        EXPECT_EQ(tables[0], std::vector<int>(std::begin(kLuminance), std::end(kLuminance)));
        if (c.samples == 3) {
            EXPECT_EQ(std::vector<int>(tables[1].begin(), tables[1].begin() + 16),
                      std::vector<int>(std::begin(kChrominanceHead), std::end(kChrominanceHead)));
        }
    }
}

TEST_F(TiffPageFileTest, PixelsSurviveThePageFileFormat) {
    QImage mono(64, 32, QImage::Format_Mono);
    // Index 0 is white and index 1 black, so the left half stays white and the right half turns
    // black.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            mono.setPixel(x, y, 1);
    WritePageFile(file("mono.tif"), {mono, 300, 300});
    const PageImage back = ReadTiffPage(file("mono.tif"), 0);
    // Even a one-bit page comes back as 8-bit grey; JPEG coding allows a few levels either way.
    ASSERT_EQ(back.pixels.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(qGray(back.pixels.pixel(8, 16)), 255, 6);
    EXPECT_NEAR(qGray(back.pixels.pixel(56, 16)), 0, 6);
    EXPECT_DOUBLE_EQ(back.xDpi, 200);

    QImage colour(64, 32, QImage::Format_RGB888);
    colour.fill(qRgb(200, 40, 30));
    WritePageFile(file("colour.tif"), {colour, 300, 300});
    const QRgb pixel = ReadTiffPage(file("colour.tif"), 0).pixels.pixel(30, 16);
    EXPECT_NEAR(qRed(pixel), 200, 8);
    EXPECT_NEAR(qGreen(pixel), 40, 8);
    EXPECT_NEAR(qBlue(pixel), 30, 8);

    // Pages of several strips, the last one shorter than the others: each band keeps its own colour.
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_Grayscale8}) {
        SCOPED_TRACE(int(format));
        // Rows 0 to 549 take one colour and 550 on the other. Rows 10 and 540 lie in the first
        // band. Rows 560 and 1099, the last row of the shorter last strip, lie in the second.
        QImage bands(1001, 1100, QImage::Format_RGB888);
        for (int y = 0; y < bands.height(); ++y)
            for (int x = 0; x < bands.width(); ++x)
                bands.setPixel(x, y, y < 550 ? qRgb(200, 40, 30) : qRgb(30, 90, 220));
        const QImage page = bands.convertToFormat(format);
        WritePageFile(file("bands.tif"), {page, 300, 300});
        const QImage back = ReadTiffPage(file("bands.tif"), 0).pixels;
        ASSERT_EQ(back.size(), page.size());
        for (const int y : {10, 540, 560, 1099}) {
            SCOPED_TRACE(y);
            const QRgb want = page.pixel(500, y);
            const QRgb got = back.pixel(500, y);
            EXPECT_NEAR(qRed(got), qRed(want), 10);
            EXPECT_NEAR(qGreen(got), qGreen(want), 10);
            EXPECT_NEAR(qBlue(got), qBlue(want), 10);
        }
    }
}

TEST_F(TiffPageFileTest, InsertPlacesThePageAndKeepsOtherPagesByteIdentical) {
    struct Case {
        const char* name;
        int index;
        std::vector<int> widths;
    } cases[] = {
        {"at 0", 0, {99, 101, 102, 103}},
        {"in the middle", 2, {101, 102, 99, 103}},
        {"at the end", 3, {101, 102, 103, 99}},
        {"past the end", 7, {101, 102, 103, 99}},
    };
    // Index 7 on a three-page file places the page last, as index 3 does; the new page is the only
    // one 99 pixels wide, which is how it is found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = TestHome() + "/" + c.name;
        QDir().mkpath(folder);
        const QString path = folder + "/AB123.tif";
        WritePagesOfWidths(path, {101, 102, 103});
        std::vector<QByteArray> before;
        for (int i = 0; i < 3; ++i)
            before.push_back(RawPageData(path, i));
        InsertPageFilePage(path, c.index, MakePage(QImage::Format_RGB888, 99, 30));
        EXPECT_EQ(PageWidths(path), c.widths);
        int old = 0;
        // old counts the original pages in order while skipping the new one, so each is compared
        // with its own raw data from before.
        for (int i = 0; i < 4; ++i) {
            if (c.widths[size_t(i)] == 99)
                continue;
            EXPECT_EQ(RawPageData(path, i), before[size_t(old++)]) << "page " << i;
        }
        EXPECT_EQ(FolderEntries(folder), QStringList{"AB123.tif"});
    }
}

TEST_F(TiffPageFileTest, PagesAlreadyInThePageFileFormatAreFiledUnchanged) {
    WritePagesOfWidths(file("source.tif"), {101, 102});
    WritePagesOfWidths(file("target.tif"), {201});
    // Page 1 of source.tif, 102 wide, goes in at index 0 of target.tif; its raw data equal the
    // source's, so it was copied rather than encoded again.
    InsertPageFileFrom(file("target.tif"), 0, file("source.tif"), 1);
    EXPECT_EQ(PageWidths(file("target.tif")), (std::vector<int>{102, 201}));
    EXPECT_EQ(RawPageData(file("target.tif"), 0), RawPageData(file("source.tif"), 1));

    PageList pages;
    pages.append(MakePage(QImage::Format_Grayscale8, 77, 20));
    // The lossless file uses another compression, so WritePageFileFrom must encode its page into
    // the page-file format.
    SaveLosslessTiff(file("zev_tmp.tif"), pages);
    WritePageFileFrom(file("new.tif"), file("zev_tmp.tif"), 0);
    const PageTags tags = ReadTags(file("new.tif"));
    EXPECT_EQ(tags.compression, 7) << "a lossless page is encoded into the page-file format";
    EXPECT_EQ(tags.width, 77u);
}

// A colour page whose pixels depend on their position, written as one Zstandard strip.
QImage WriteOneStripPage(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < 3 * width; ++x)
            row[x] = uchar(x * 7 + y * 3);
    }
    TiffHandle out(path, "w");
    TIFF* tif = out.get();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ZSTD));
    // One strip for the whole height, which for 4800 x 4800 colour pixels is 69,120,000 bytes.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(TIFFWriteScanline(tif, image.scanLine(y), uint32_t(y), 0), 1);
    EXPECT_EQ(TIFFWriteDirectory(tif), 1);
    out.close();
    return image;
}

TEST_F(TiffPageFileTest, LosslessPagesReadBackPixelForPixel) {
    struct Case {
        const char* name;
        QImage::Format format;
        int width, height;
    } cases[] = {
        {"grey in several strips, rows as long as the file's", QImage::Format_Grayscale8, 1000, 1200},
        {"grey in several strips, rows padded", QImage::Format_Grayscale8, 1001, 1200},
        {"16-bit grey", QImage::Format_Grayscale16, 701, 900},
        {"colour", QImage::Format_RGB888, 1001, 500},
        {"palette", QImage::Format_Indexed8, 333, 700},
    };
    // QImage pads rows to a multiple of 4 bytes: a 1001-pixel grey row takes 1004 bytes in memory
    // against 1001 in the file, while 1000 needs no padding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageImage page = MakePage(c.format, c.width, c.height);
        WriteTiffThroughTemporary(file("lossless.tif"), "w",
                                  [&](TiffHandle& out) { WriteLosslessDirectory(out, page); });
        const PageImage back = ReadTiffPage(file("lossless.tif"), 0);
        EXPECT_EQ(back.pixels.format(), page.pixels.format());
        // QImage equality compares every pixel, after the format was required to match exactly.
        EXPECT_TRUE(back.pixels == page.pixels);
    }
    const QImage large = WriteOneStripPage(file("one-strip.tif"), 4800, 4800);
    EXPECT_TRUE(ReadTiffPage(file("one-strip.tif"), 0).pixels == large)
        << "a strip too large to decode at once is read row by row";
}

// A batch whose writing fails, at a file whose folder is missing or at a page too wide for JPEG (however
// late its encoder reports it), leaves every file as it was and no staged file behind; a page that could
// not be encoded keeps failing.
TEST_F(TiffPageFileTest, ABatchWhoseWritingFailsLeavesEveryFileAsItWas) {
    const struct {
        const char* name;
        const char* secondFile;
        int secondWidth;
        bool encodingFails;
    } cases[] = {
        {"a file that cannot be written", "missing/B.tif", 202, false},
        {"a page that cannot be encoded", "B.tif", 70000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePagesOfWidths(file("A.tif"), {101, 102});
        const QByteArray before = readAll(file("A.tif"));
        {
            // In the second case the second page is 70000 pixels wide, beyond JPEG's limit of
            // 65535, so its encoding fails.
            EncodedBatchPages encoded(file("zev_tmp.tif"), 2);
            encoded.add(MakePage(QImage::Format_Grayscale8, 201, 20));
            encoded.add(MakePage(QImage::Format_Grayscale8, c.secondWidth, 2));
            PageFileBatch batch;
            // Encoded page 0 goes into A.tif at index 1 and page 1 starts the second file, so
            // A.tif must stay unchanged even when only the second file fails.
            batch.insertPage(file("A.tif"), 1, 0);
            batch.startFile(file(c.secondFile), 1);
            EXPECT_THROW(batch.write(encoded), TiffError);
            if (c.encodingFails) {
                // After the failure, asking for page 0 throws too.
                EXPECT_THROW(encoded.page(0), TiffError) << "the failure stays";
            }
            EXPECT_EQ(readAll(file("A.tif")), before);
            EXPECT_FALSE(QFile::exists(file(c.secondFile)));
            for (const QString& name : FolderEntries(TestHome()).filter(".part")) {
                EXPECT_TRUE(name.startsWith(".zev_tmp.tif."))
                    << "only the batch's own scratch files: " << qPrintable(name);
            }
        }
    }
}

// Pages handed to several encoders in turn come out in their order: the files are byte for byte those
// of one encoder, copied pages among them.
TEST_F(TiffPageFileTest, PagesEncodedInTurnFileAsWithOneEncoder) {
    WritePagesOfWidths(file("filed.tif"), {301, 302});
    const auto fileBatch = [&](const QString& folder, int encoders) {
        QDir().mkpath(file(folder));
        TiffPageReader copied(file("filed.tif"));
        EncodedBatchPages encoded(file(folder + "/zev_tmp.tif"), encoders);
        PageFileBatch batch;
        // Pages 0 and 1 start F0 and F1, and from page 2 each goes into F(i mod 2) at index i mod
        // 3. Page 4 is the copied page 1 of filed.tif, 302 wide. F0 traces as 201, then 201 203,
        // then 201 302 203, then 207 201 302 203, then 207 201 209 302 203.
        for (int i = 0; i < 9; ++i) {
            const QString target = file(folder + QStringLiteral("/F%1.tif").arg(i % 2));
            if (i == 4)
                encoded.add(copied, 1, copied.read(1));
            else
                encoded.add(MakePage(i % 3 ? QImage::Format_Grayscale8 : QImage::Format_RGB888, 201 + i, 30));
            if (i < 2)
                batch.startFile(target, i);
            else
                batch.insertPage(target, i % 3, i);
        }
        batch.write(encoded);
    };
    fileBatch("one", 1);
    fileBatch("three", 3);
    for (const char* name : {"F0.tif", "F1.tif"}) {
        const QByteArray one = readAll(file(QStringLiteral("one/") + name));
        EXPECT_FALSE(one.isEmpty()) << name;
        // One encoder and three must produce the same bytes.
        EXPECT_EQ(one, readAll(file(QStringLiteral("three/") + name))) << name;
    }
    EXPECT_EQ(PageWidths(file("one/F0.tif")), (std::vector<int>{207, 201, 209, 302, 203}));
}

// Without a folder for the scratch files every page handed over fails, the second as the first.
TEST_F(TiffPageFileTest, PagesWithoutRoomForTheirScratchFileFailEachTime) {
    EncodedBatchPages encoded(file("missing/zev_tmp.tif"), 2);
    // Both adds throw, and neither counts as added.
    EXPECT_THROW(encoded.add(MakePage(QImage::Format_Grayscale8, 201, 20)), TiffError);
    EXPECT_THROW(encoded.add(MakePage(QImage::Format_Grayscale8, 202, 20)), TiffError);
    EXPECT_EQ(encoded.count(), 0);
}

TEST_F(TiffPageFileTest, DamagedFilesGiveAnErrorNamingTheFile) {
    WritePagesOfWidths(file("good.tif"), {101, 102, 103});
    QFile good(file("good.tif"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    good.close();
    auto writeBytes = [&](const QString& name, const QByteArray& data) {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
    };
    writeBytes("garbage.tif", QByteArray("this is not a TIFF file at all"));
    QByteArray cut = bytes;
    // Keeps the first two thirds of the bytes; reading page 2 of the result fails.
    cut.truncate(bytes.size() * 2 / 3);
    writeBytes("cut.tif", cut);
    QByteArray scrambled = bytes;
    // Every third byte from offset 8 on is overwritten, leaving the first 8 bytes as they were.
    for (qsizetype i = 8; i < scrambled.size(); i += 3)
        scrambled[i] = char(0x5a);
    writeBytes("scrambled.tif", scrambled);

    WritePageFile(file("damaged.tif"), MakePage(QImage::Format_RGB888, 400, 300));
    // The case below expects an error for this page rather than a grey image.
    DamageJpegData(file("damaged.tif"), 0);

    const PageImage page = MakePage(QImage::Format_Grayscale8, 50, 50);
    struct Case {
        const char* name;
        std::function<void()> run;
        QString named;
    } cases[] = {
        {"count of garbage", [&] { TiffPageCount(file("garbage.tif")); }, file("garbage.tif")},
        {"count of a cut file", [&] { TiffPageCount(file("cut.tif")); }, file("cut.tif")},
        {"count of garbage in memory", [&] { TiffPageCount(QByteArray("not a TIFF"), file("m.tif")); },
         file("m.tif")},
        {"count of a cut file in memory", [&] { TiffPageCount(cut, file("cut.tif")); }, file("cut.tif")},
        {"read of a cut file's lost page", [&] { ReadTiffPage(file("cut.tif"), 2); }, file("cut.tif")},
        {"insert into a cut file", [&] { InsertPageFilePage(file("cut.tif"), 1, page); }, file("cut.tif")},
        {"insert into a scrambled file", [&] { InsertPageFilePage(file("scrambled.tif"), 0, page); },
         file("scrambled.tif")},
        {"insert into a missing file", [&] { InsertPageFilePage(file("missing.tif"), 0, page); },
         file("missing.tif")},
        {"page past the end", [&] { ReadTiffPage(file("good.tif"), 3); }, file("good.tif")},
        {"read of damaged JPEG data, which would decode as grey",
         [&] { ReadTiffPage(file("damaged.tif"), 0); }, file("damaged.tif") + ": damaged JPEG data"},
    };
    // Each failure must be a TiffError whose message contains the file's path; the in-memory
    // counts use the name passed with the bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const TiffError& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(c.named)) << e.what();
        }
    }
    QFile after(file("cut.tif"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), cut) << "a failed insert leaves the file as it was";
    // No scratch file survives any of the failed calls.
    EXPECT_EQ(FolderEntries(TestHome()).filter(".part").size(), 0);
    // The undamaged bytes counted in memory still give three pages.
    EXPECT_EQ(TiffPageCount(bytes, file("good.tif")), 3);
}

} // namespace
