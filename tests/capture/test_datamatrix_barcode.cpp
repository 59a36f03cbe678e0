/*
 * Tests the libdmtx wrapper used for Data Matrix codes: option defaults, conversion of a Qt bitmap
 * into a libdmtx image, percent scaling of search limits, the search window of each read mode,
 * refused option values, and areas too small for a symbol. Pages come from the ticket page
 * helpers, which place symbols at given pixel positions. Read and Decode seed their output with
 * "left over", so every expected list also shows that earlier contents are cleared before results
 * are added.
 */
#include "capture/DataMatrixBarcode.h"
#include "tests/capture/ticket_pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

QStringList Read(const QImage& page, int mode) {
    QStringList list{"left over"};
    ReadDataMatrixInWindow(list, page, mode);
    return list;
}

QStringList Decode(const QImage& page, const std::function<void(DataMatrixOptions&)>& set) {
    DataMatrixOptions options;
    // Defaults are applied first and the case's changes after, so each case differs from the
    // defaults only in what it sets.
    SetDataMatrixOptionDefaults(options);
    set(options);
    QStringList texts{"left over"};
    DecodeDataMatrix(page, texts, options);
    return texts;
}

} // namespace

TEST(DataMatrixBarcode, DefaultsKeepOnlyTheUnnamedField) {
    DataMatrixOptions options;
    // Every byte is filled with 0x5A first, so a field the defaults do not write keeps 0x5A5A5A5A.
    // percent is set to true to show that it is reset to false.
    std::memset(static_cast<void*>(&options), 0x5A, sizeof options);
    options.percent = true;
    SetDataMatrixOptionDefaults(options);
    EXPECT_EQ(options.spare, 0x5A5A5A5A);
    EXPECT_EQ(options.scanGap, 2);
    EXPECT_EQ(options.edgeThresh, 5);
    EXPECT_EQ(options.sizeIdxExpected, -1);
    EXPECT_EQ(options.timeoutMS, -1);
    EXPECT_EQ(options.correctionsMax, -1);
    EXPECT_EQ(options.xMin, -1);
    EXPECT_EQ(options.yMax, -1);
    EXPECT_FALSE(options.percent);
    EXPECT_EQ(options.mosaic, 0);
    EXPECT_EQ(options.shrinkMin, 1);
}

TEST(DataMatrixBarcode, ImageIsBgrRowsTopFirstWithYFromTheBottom) {
    QImage bitmap(3, 2, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    bitmap.setPixel(0, 0, qRgb(200, 100, 50)); // top left
    bitmap.setPixel(2, 1, qRgb(10, 20, 30));   // bottom right
    const DmtxPageImage page = BitmapToDmtxImage(bitmap);
    DmtxImage* image = page.image();
    // With no flip, pixel reads follow the image's own row order. In that order, row 1 of this
    // 2-row image holds the bitmap's top row.
    dmtxImageSetProp(image, DmtxPropImageFlip, DmtxFlipNone);
    EXPECT_EQ(dmtxImageGetProp(image, DmtxPropWidth), 3);
    // 3 pixels × 3 bytes = 9, so rows carry no padding.
    EXPECT_EQ(dmtxImageGetProp(image, DmtxPropRowSizeBytes), 9);
    auto channels = [&](int x, int y) {
        int c[3];
        for (int i = 0; i < 3; ++i) {
            dmtxImageGetPixelValue(image, x, y, i, &c[i]);
        }
        // Channels are read in index order 0, 1, 2. The top-left qRgb(200, 100, 50) comes back as
        // 50, 100, 200, so the order is blue, green, red.
        return std::vector<int>{c[0], c[1], c[2]};
    };
    EXPECT_EQ(channels(0, 1), (std::vector<int>{50, 100, 200})); // libdmtx row 1 = top row
    EXPECT_EQ(channels(2, 0), (std::vector<int>{30, 20, 10}));
    // A pixel that was not set reads 255 in each channel, the white fill.
    EXPECT_EQ(channels(1, 0), (std::vector<int>{255, 255, 255}));
}

TEST(DataMatrixBarcode, PercentLimitsScaleAndClamp) {
    struct Case {
        int value;
        int extent;
        bool percent;
        int expected;
    };
    // A percent value is taken against the extent and clamped to the columns: 50 % of 1001 gives
    // 500, 33 % gives 330, 150 % gives the last column 1000 and -20 % gives 0. Pixel values pass
    // unchanged, even 1500 beyond the extent.
    const Case cases[] = {
        {50, 1001, true, 500}, {150, 1001, true, 1000}, {-20, 1001, true, 0},
        {33, 1001, true, 330}, {50, 1001, false, 50},   {1500, 1001, false, 1500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleDataMatrixLimit(c.value, c.extent, c.percent), c.expected)
            << c.value << " of " << c.extent << (c.percent ? " %" : " px");
    }
}

// Which window each mode searches, with y counted from the bottom row.
TEST(DataMatrixBarcode, ModesSearchTheirWindows) {
    // Per the cases, x 150, y 200 lies in mode 1's window but left of the windows of modes 0 and
    // 7. The symbol at 420, 320 lies in every window. Symbols at x 900 or y 620 lie outside mode
    // 1's window.
    const PlacedSymbol onlyMode1{"MODE1", 150, 200};
    const PlacedSymbol allModes{"ALL", 420, 320};
    // In mode 1's window if y counted from the top row.
    const PlacedSymbol fromTop{"TOP", 150, kTicketPageSize.height() - 480};
    struct Case {
        const char* name;
        PlacedSymbol symbol;
        int mode;
        QStringList expected;
    };
    const Case cases[] = {
        {"mode 1 window", onlyMode1, 1, {"MODE1"}},
        {"left of mode 0", onlyMode1, 0, {}},
        {"left of other modes", onlyMode1, 7, {}},
        {"in every window, mode 0", allModes, 0, {"ALL"}},
        {"in every window, mode 1", allModes, 1, {"ALL"}},
        {"in every window, mode -1", allModes, -1, {"ALL"}},
        {"top rows are not the window", fromTop, 1, {}},
        {"right of the window", {"RIGHT", 900, 250}, 1, {}},
        {"above the window", {"HIGH", 300, 620}, 1, {}},
    };
    for (const Case& c : cases) {
        // Each case renders a fresh ticket-size page carrying only its own symbol.
        EXPECT_EQ(Read(RenderPage(kTicketPageSize, {c.symbol}), c.mode), c.expected) << c.name;
    }
}

TEST(DataMatrixBarcode, EdgeCases) {
    const QSize wide{1001, 400};
    // Builds an option setter that makes xMin a percentage of the page width.
    auto percentLeft = [](int xMin) {
        return [xMin](DataMatrixOptions& o) {
            o.percent = true;
            o.xMin = xMin;
        };
    };
    auto none = [](DataMatrixOptions&) {};
    struct Case {
        const char* name;
        QImage page;
        std::function<void(DataMatrixOptions&)> options;
        QStringList expected;
    };
    // On the 1001-pixel-wide page, 50 % puts xMin at column 500, which drops a symbol at x 100 and
    // keeps one at x 600. At 150 % the left limit is the last column, leaving no room. scanGap 0,
    // edgeThresh 101 and squareDevn 0 each give no text. The text ends at the first zero byte, and
    // high bytes are read as TIS-620. A 60-second time limit still finds the symbol.
    const Case cases[] = {
        {"whole page", RenderPage(wide, {{"LEFT", 100, 100}}), none, {"LEFT"}},
        {"50 % cuts off the left half", RenderPage(wide, {{"LEFT", 100, 100}}), percentLeft(50), {}},
        {"50 % keeps the right half", RenderPage(wide, {{"RIGHT", 600, 100}}), percentLeft(50), {"RIGHT"}},
        {"150 % is the last column", RenderPage(wide, {{"RIGHT", 600, 100}}), percentLeft(150), {}},
        {"scan gap 0 refused",
         RenderPage(wide, {{"A", 100, 100}}),
         [](DataMatrixOptions& o) { o.scanGap = 0; },
         {}},
        {"edge threshold 101 refused",
         RenderPage(wide, {{"A", 100, 100}}),
         [](DataMatrixOptions& o) { o.edgeThresh = 101; },
         {}},
        {"square deviation 0 refused",
         RenderPage(wide, {{"A", 100, 100}}),
         [](DataMatrixOptions& o) { o.squareDevn = 0; },
         {}},
        {"text ends at a zero byte", RenderPage(wide, {{QByteArray("AB\0CD", 5), 100, 100}}), none, {"AB"}},
        {"TIS-620 text",
         RenderPage(wide, {{"69\xA1\xD2\xC3", 100, 100}}),
         none,
         {QString::fromUtf8("69การ")}},
        {"with a time limit",
         RenderPage(wide, {{"T", 100, 100}}),
         [](DataMatrixOptions& o) { o.timeoutMS = 60000; },
         {"T"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.page, c.options), c.expected) << c.name;
    }
}

TEST(DataMatrixBarcode, RefusalStopsAtTheFirstRefusedProperty) {
    // One blank 200 × 200 page serves every case.
    const DmtxPageImage page = BitmapToDmtxImage(RenderPage({200, 200}));
    struct Case {
        const char* name;
        std::function<void(DataMatrixOptions&)> set;
        bool accepted;
        int xMin; // as the decoder holds it afterwards
    };
    // Applying stops at the first refused property. With scanGap 0 the later xMin of 10 is never
    // set, so the decoder keeps 0, while an accepted window leaves xMin at 10.
    const Case cases[] = {
        {"defaults", [](DataMatrixOptions&) {}, true, 0},
        {"a window",
         [](DataMatrixOptions& o) {
             o.xMin = 10;
             o.xMax = 150;
         },
         true, 10},
        {"scan gap 0 before the window",
         [](DataMatrixOptions& o) {
             o.scanGap = 0;
             o.xMin = 10;
         },
         false, 0},
        {"edge threshold 0", [](DataMatrixOptions& o) { o.edgeThresh = 0; }, false, 0},
        {"square deviation 0", [](DataMatrixOptions& o) { o.squareDevn = 0; }, false, 0},
    };
    for (const Case& c : cases) {
        DataMatrixOptions options;
        SetDataMatrixOptionDefaults(options);
        c.set(options);
        // Each case gets a fresh decoder, so one case's properties cannot carry into the next; it
        // is destroyed after the checks.
        DmtxDecode* decoder = dmtxDecodeCreate(page.image(), 1);
        EXPECT_EQ(ApplyDataMatrixDecodeOptions(decoder, page.image(), options), c.accepted) << c.name;
        EXPECT_EQ(dmtxDecodeGetProp(decoder, DmtxPropXmin), c.xMin) << c.name;
        dmtxDecodeDestroy(&decoder);
    }
}

TEST(DataMatrixBarcode, TwoSymbolsInTheWindowGiveTwoEntries) {
    const QImage page = RenderPage(kTicketPageSize, {{"69-12-34-567890", 150, 200}, {"FIRST-SET", 450, 300}});
    // The order of the two texts is not asserted, only that each appears once.
    EXPECT_THAT(Read(page, 1), UnorderedElementsAre("69-12-34-567890", "FIRST-SET"));
}

TEST(DataMatrixBarcode, TicketPagesOfTheTestHelpers) {
    // The helpers' readable front yields its code. The back and the unreadable front yield
    // nothing.
    EXPECT_THAT(Read(RenderTicketFront("69-12-34-567890ABCDE"), 1), ElementsAre("69-12-34-567890ABCDE"));
    EXPECT_THAT(Read(RenderTicketBack(), 1), IsEmpty());
    EXPECT_THAT(Read(RenderUnreadableTicketFront("69-12-34-567890"), 1), IsEmpty());
}

// libdmtx aborts on some areas too small for any symbol at one pixel a module; those give no code.
TEST(DataMatrixBarcode, AreasTooSmallForASymbolGiveNoCode) {
    // The sizes include 0 × 0. Each area is filled black and must give an empty list both from
    // Decode and from Read in modes 0, 1 and 7.
    for (const QSize size : {QSize(1, 1), QSize(2, 2), QSize(5, 1), QSize(9, 9), QSize(0, 0)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        const QString name = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        EXPECT_THAT(Decode(image, [](DataMatrixOptions&) {}), IsEmpty()) << name.toStdString();
        for (int mode : {0, 1, 7}) {
            EXPECT_THAT(Read(image, mode), IsEmpty()) << name.toStdString() << ", mode " << mode;
        }
    }
}

// A window of width x height pixels (the limits are inclusive) around the middle of an 80-px symbol.
TEST(DataMatrixBarcode, WindowsTooSmallForASymbolGiveNoCode) {
    const QImage page = RenderPage({400, 400}, {{"SMALL", 150, 150}});
    // The symbol starts at 150 and is 80 pixels wide, so its middle is 150 + 40 = 190 on each
    // axis.
    const int middleX = 150 + 40;
    const int middleY = 150 + 40;
    struct Case {
        int width;
        int height;
        QStringList expected;
    };
    const Case cases[] = {
        {5, 1, {}}, {7, 40, {}}, {9, 17, {}}, {17, 9, {}}, {90, 90, {"SMALL"}},
    };
    for (const Case& c : cases) {
        const QStringList texts = Decode(page, [&](DataMatrixOptions& o) {
            // For width 90, xMin = 190 − 45 = 145 and xMax = 145 + 89 = 234. That window spans 90
            // columns and covers the symbol's columns 150 to 229. Width 5 gives only columns 188
            // to 192.
            o.xMin = middleX - c.width / 2;
            o.xMax = o.xMin + c.width - 1;
            o.yMin = middleY - c.height / 2;
            o.yMax = o.yMin + c.height - 1;
        });
        // Windows up to 17 × 9 or 9 × 17 give no code; only the 90 × 90 window finds "SMALL".
        EXPECT_EQ(texts, c.expected) << c.width << " x " << c.height;
    }
}
