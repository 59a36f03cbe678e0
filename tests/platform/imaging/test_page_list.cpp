/*
 * Tests PageList's reordering operations and the selection they leave, its lossless
 * counter-clockwise rotation, its private on-disk cache and the removal of that cache, its nested
 * update lock for the changed signal, and the loading of files together with the lossless copy
 * saved from them. Each page's width is unique, so page order is read back through Widths.
 */
#include "platform/imaging/page_list.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"
#include "test_pages.h"
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A list of five pages told apart by their widths 100..104.
void FillFive(PageList& pages) {
    for (int i = 0; i < 5; ++i)
        pages.append(MakePage(QImage::Format_Grayscale8, 100 + i, 20));
}

std::vector<int> Widths(const PageList& pages) {
    std::vector<int> widths;
    for (int i = 0; i < pages.count(); ++i)
        widths.push_back(pages.pageSize(i).width());
    return widths;
}

// Each case starts from a fresh list of five pages and checks both the resulting order and the
// selection. Deleting the current page leaves the selection at the same index, now on the next
// page. Moving the top page up changes nothing and selects nothing, and a page moved to the top or
// up is selected at its new place.
TEST(PageListTest, OperationsReorderThePages) {
    struct Case {
        const char* name;
        std::function<void(PageList&)> op;
        std::vector<int> widths;
        std::vector<int> selection;
    } cases[] = {
        {"delete", [](PageList& p) { p.remove(1); }, {100, 102, 103, 104}, {}},
        {"delete the current page keeps the place",
         [](PageList& p) { p.setCurrent(2), p.remove(2); },
         {100, 101, 103, 104},
         {2}},
        {"move to the top", [](PageList& p) { p.moveToTop(3); }, {103, 100, 101, 102, 104}, {0}},
        {"move up", [](PageList& p) { p.moveUp(3); }, {100, 101, 103, 102, 104}, {2}},
        {"move up the first page", [](PageList& p) { p.moveUp(0); }, {100, 101, 102, 103, 104}, {}},
        {"block from before the insertion point",
         [](PageList& p) {
             // The insertion index counts in the list before the move: pages 100 and 101 go in
             // front of 104, so 102, 103, 100, 101, 104.
             p.moveBlock({0, 1}, 4);
         },
         {102, 103, 100, 101, 104},
         {2, 3}},
        {"block from after the insertion point",
         [](PageList& p) {
             // The indices are given out of order, yet the block keeps list order: 103 and 104 go
             // in front of 101.
             p.moveBlock({4, 3}, 1);
         },
         {100, 103, 104, 101, 102},
         {1, 2}},
        {"block from both sides",
         [](PageList& p) {
             // 101 stays in front of the insertion point, and pages 100 and 104 go in front of
             // 102.
             p.moveBlock({0, 4}, 2);
         },
         {101, 100, 104, 102, 103},
         {1, 2}},
        {"block onto one of its own pages",
         [](PageList& p) {
             // The insertion point is inside the block itself; the block lands after 102, the one
             // page left before it.
             p.moveBlock({1, 3}, 3);
         },
         {100, 102, 101, 103, 104},
         {2, 3}},
        {"block to the end", [](PageList& p) { p.moveBlock({1}, 5); }, {100, 102, 103, 104, 101}, {4}},
        {"insert before the current page",
         [](PageList& p) {
             p.setCurrent(1);
             // With page 1 current, insertionIndex is 1, so page 90 goes in front of 101 and the
             // selection shifts to index 2.
             p.insert(p.insertionIndex(), MakePage(QImage::Format_Grayscale8, 90, 20));
         },
         {100, 90, 101, 102, 103, 104},
         {2}},
        {"append when none is current",
         [](PageList& p) {
             p.deselect();
             // With nothing current, insertionIndex is the count (5), so the page is appended and
             // the selection stays empty.
             p.insert(p.insertionIndex(), MakePage(QImage::Format_Grayscale8, 90, 20));
         },
         {100, 101, 102, 103, 104, 90},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageList pages;
        FillFive(pages);
        c.op(pages);
        EXPECT_EQ(Widths(pages), c.widths);
        EXPECT_EQ(pages.selection(), c.selection);
    }
}

TEST(PageListTest, RotationIsLosslessAndCounterClockwise) {
    struct Case {
        QImage::Format format;
    } cases[] = {{QImage::Format_Mono},
                 {QImage::Format_Grayscale8},
                 {QImage::Format_Grayscale16},
                 {QImage::Format_Indexed8},
                 {QImage::Format_RGB888}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        // The x and y resolutions differ (300 and 150), so a turn that swaps them shows.
        PageImage original = MakePage(c.format, 37, 21, 300);
        original.yDpi = 150;
        PageList pages;
        pages.append(original);
        pages.rotate(0, 90);
        const PageImage turned = pages.page(0);
        // A 37 × 21 page turns into 21 × 37.
        ASSERT_EQ(turned.pixels.size(), QSize(21, 37));
        EXPECT_EQ(turned.xDpi, 150);
        EXPECT_EQ(turned.yDpi, 300);
        // The top right corner comes to the top left.
        EXPECT_EQ(turned.pixels.pixel(0, 0), original.pixels.pixel(36, 0));
        // A counter-clockwise turn takes (x, y) to (y, 36 − x) on a 37-wide page, so (9, 5) goes
        // to (5, 27).
        EXPECT_EQ(turned.pixels.pixel(5, 36 - 9), original.pixels.pixel(9, 5));
        // 90 + 90 + 180, added to the first 90, makes 360 degrees.
        pages.rotate(0, 90);
        pages.rotate(0, 180);
        EXPECT_EQ(pages.page(0).pixels, original.pixels) << "four quarter turns give the page back";
    }
}

TEST(PageListTest, PagesLiveInAPrivateCacheOnDisk) {
    QString folder;
    {
        PageList pages;
        FillFive(pages);
        // The folder is taken from the first page's cache file and kept after the list is
        // destroyed.
        folder = QFileInfo(pages.cacheFile(0)).absolutePath();
        EXPECT_TRUE(folder.startsWith(GetTempFolder()));
        // Cache files carry no .tif suffix, yet each one holds a one-page TIFF.
        EXPECT_FALSE(pages.cacheFile(0).endsWith(".tif"));
        EXPECT_EQ(TiffPageCount(pages.cacheFile(4)), 1);
        pages.remove(4);
        // One file a page: removing one of five leaves four entries, so removal deletes the page's
        // file.
        EXPECT_EQ(FolderEntries(folder).size(), 4);
    }
    // Leaving the block destroys the list, and the whole folder must go with it.
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the cache goes with the list";
}

TEST(PageListTest, UpdateLockSendsOneChangeAtTheEnd) {
    PageList pages;
    QSignalSpy changed(&pages, &PageList::changed);
    // Locks nest: only the outer endUpdate emits, and it emits once however many changes were
    // made.
    pages.beginUpdate();
    FillFive(pages);
    pages.moveToTop(4);
    pages.beginUpdate();
    pages.remove(0);
    pages.endUpdate();
    EXPECT_EQ(changed.count(), 0);
    pages.endUpdate();
    EXPECT_EQ(changed.count(), 1);
}

TEST(PageListTest, LoadingFilesAndTheProcessingCopy) {
    const QString tiff = TestHome() + "/three.tif";
    WritePagesOfWidths(tiff, {101, 102, 103});
    const QString picture = TestHome() + "/one.png";
    ASSERT_TRUE(MakePage(QImage::Format_RGB888, 55, 20).pixels.save(picture));

    PageList pages;
    // loadFile and insertFile return the number of pages they added.
    EXPECT_EQ(pages.loadFile(tiff), 3);
    pages.setCurrent(1);
    // With page 1 current the picture goes in at index 1, in front of 102.
    EXPECT_EQ(pages.insertFile(pages.insertionIndex(), picture), 1);
    pages.append(MakePage(QImage::Format_Mono, 60, 30, 300));
    pages.append(MakePage(QImage::Format_Grayscale16, 61, 30, 400));
    EXPECT_EQ(Widths(pages), (std::vector<int>{101, 55, 102, 103, 60, 61}));

    const QString copy = TestHome() + "/zev_tmp.tif";
    SaveLosslessTiff(copy, pages);
    EXPECT_EQ(PageWidths(copy), Widths(pages));
    // The raw comparison covers strips and JPEG tables, so page 0 must be copied without
    // re-encoding.
    EXPECT_EQ(RawPageData(copy, 0), RawPageData(tiff, 0)) << "loaded pages are kept unchanged";
    TiffPageReader reader(copy);
    // Page 0 was compared raw above. Converting both sides to RGBA64 compares mono, indexed, grey
    // and 16-bit pages by value, whatever the saved format.
    for (int i = 1; i < pages.count(); ++i) {
        SCOPED_TRACE(i);
        const PageImage expected = pages.page(i);
        const PageImage back = reader.read(i);
        EXPECT_EQ(back.pixels.convertToFormat(QImage::Format_RGBA64),
                  expected.pixels.convertToFormat(QImage::Format_RGBA64));
        EXPECT_EQ(back.xDpi, expected.xDpi);
    }
    // Index 5 is the 16-bit page and index 4 the mono page at 300 dpi, so the copy keeps bit depth
    // and resolution.
    EXPECT_EQ(reader.read(5).pixels.format(), QImage::Format_Grayscale16);
    EXPECT_EQ(reader.read(4).xDpi, 300);
}

} // namespace
