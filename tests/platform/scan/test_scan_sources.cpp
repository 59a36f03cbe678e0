/*
 * Tests the scan sources: folders named in QUORALIS_SCAN_FOLDERS and devices of the SANE test
 * backend appear in one list, folders first. Acquire pulls pages through hooks for each page, for
 * progress and for cancelling, and AcquireIntoView adds them to a page view. ScanSources is one
 * instance for the whole process, so each test resets it after setting the environment, and the
 * fixture resets it again after the test.
 */
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/scan/acquire.h"
#include "platform/scan/folder_source.h"
#include "platform/scan/pixel_types.h"
#include "platform/scan/sane_source.h"
#include "platform/scan/scan_options_dialog.h"
#include "platform/scan/scan_sources.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An ASSERT in a void helper returns only from this helper, so the caller carries on after a
// failed open.
void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A private SANE configuration with one device of the test backend. SANE reads SANE_CONFIG_DIR once
// per process, so the folder is made once and outlives the tests' own homes.
void ConfigureSane() {
    // Static so the folder and its files last for the rest of the process; the lambda writes them
    // only on the first call.
    static QTemporaryDir dir;
    static const bool written = [] {
        // dll.conf lists only the test backend and test.conf asks for one device, so exactly one
        // SANE device is found.
        WriteText(dir.filePath("dll.conf"), "test\n");
        WriteText(dir.filePath("test.conf"), "number_of_devices 1\n");
        return true;
    }();
    ASSERT_TRUE(written && dir.isValid());
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
    // Resets the source list so it is built again under the new configuration.
    ScanSources::instance().reset();
}

// The name expected in the source list for the single test backend device.
constexpr const char* kTestDevice = "Noname frontend-tester (test:0)";

class ScanTest : public testing::Test {
protected:
    // Clears the shared list and both variables so a later test sees neither this test's folders
    // nor its SANE setup.
    void TearDown() override {
        ScanSources::instance().reset();
        qunsetenv("QUORALIS_SCAN_FOLDERS");
        qunsetenv("SANE_CONFIG_DIR");
    }
};

TEST_F(ScanTest, PixelTypeNamesAndSaneModes) {
    const char* names[] = {"Black&White", "GrayScale", "RGB",  "Palette", "CMY",
                           "CMYK",        "YUV",       "YUVK", "CIEXYZ",  "LAB"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(TwainPixelTypeName(i), QString(names[i]));
    // Index 10 is past the ten names and gives an empty string.
    EXPECT_EQ(TwainPixelTypeName(10), QString());
    struct Case {
        const char* mode;
        std::optional<int> type;
    } cases[] = {{"Lineart", 0}, {"Gray", 1}, {"Color", 2}, {"color", 2}, {"Halftone", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(SaneModeToPixelType(c.mode), c.type) << c.mode;
        if (!c.type)
            continue;
        // The reverse mapping is compared without case, since "color" and "Color" both map to type
        // 2.
        EXPECT_EQ(PixelTypeToSaneMode(*c.type).compare(c.mode, Qt::CaseInsensitive), 0);
    }
    EXPECT_EQ(PixelTypeToSaneMode(3), QString());
}

TEST_F(ScanTest, FolderSourceAcquiresAMixedFolderInNameOrder) {
    const QString folder = TestHome() + "/scans";
    const QString other = TestHome() + "/other";
    QDir().mkpath(folder + "/sub");
    QDir().mkpath(other);
    QImage colour(30, 20, QImage::Format_RGB888);
    colour.fill(qRgb(200, 10, 10));
    ASSERT_TRUE(colour.save(folder + "/a.png"));
    QImage mono(41, 21, QImage::Format_Mono);
    mono.fill(0);
    // b.tif holds two pages, a grayscale page and then the mono page inserted at index 1, so three
    // image files give four pages.
    WritePageFile(folder + "/b.tif", {QImage(42, 22, QImage::Format_Grayscale8), 300, 300});
    InsertPageFilePage(folder + "/b.tif", 1, {mono, 300, 300});
    ASSERT_TRUE(colour.copy(0, 0, 33, 23).save(folder + "/c.bmp"));
    // The text file, the hidden part file and the sub folder must be skipped.
    WriteText(folder + "/notes.txt", "not a page");
    WriteText(folder + "/.c.tif.x1.part", "half written");
    // The two folders are joined with "::", and the second stays empty.
    qputenv("QUORALIS_SCAN_FOLDERS", QFile::encodeName(folder + "::" + other));
    ConfigureSane();

    EXPECT_EQ(ScanSources::instance().names(), (QStringList{folder, other, kTestDevice}));
    MultiPageView view;
    QSignalSpy progress(&view, &MultiPageView::progress);
    AcquireSettings settings;
    // Pages come in file name order a, b, c, with b.tif's pages in file order, as the sizes below
    // show.
    EXPECT_EQ(AcquireIntoView(*ScanSources::instance().at(0), settings, view), 4);
    std::vector<QSize> sizes;
    for (int i = 0; i < view.pages().count(); ++i)
        sizes.push_back(view.pages().pageSize(i));
    EXPECT_EQ(sizes, (std::vector<QSize>{{30, 20}, {42, 22}, {41, 21}, {33, 23}}));
    // One progress signal for each page added.
    EXPECT_EQ(progress.count(), 4);
    EXPECT_EQ(view.pages().page(1).xDpi, 200) << "a TIFF page keeps its recorded resolution";
    // The empty folder gives no pages and no failure.
    EXPECT_EQ(AcquireIntoView(*ScanSources::instance().at(1), settings, view), 0);
}

// One backend run: pixel type and bit depth, the page count after which the cancel hook says stop
// (0 means never), the pages expected and the image format expected.
struct SaneCase {
    const char* name;
    int pixelType;
    int depth;
    int cancelAfter;
    int pages;
    QImage::Format format;
};

TEST_F(ScanTest, SaneTestBackendFeedsPagesFromItsFeeder) {
    ConfigureSane();
    const SaneCase cases[] = {
        {"three grey pages", TWPT_GRAY, 8, 3, 3, QImage::Format_Grayscale8},
        {"1-bit", TWPT_GRAY, 1, 3, 3, QImage::Format_Mono},
        {"16-bit", TWPT_GRAY, 16, 3, 3, QImage::Format_Grayscale16},
        {"colour", TWPT_RGB, 8, 3, 3, QImage::Format_RGB888},
        {"until the feeder is empty", TWPT_GRAY, 8, 0, 10, QImage::Format_Grayscale8},
    };
    for (const SaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScanSources::instance().reset();
        ASSERT_EQ(ScanSources::instance().names(), QStringList{kTestDevice});
        auto* source = dynamic_cast<SaneSource*>(ScanSources::instance().at(0));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->pixelTypes(), (std::vector<int>{TWPT_GRAY, TWPT_RGB}));
        AcquireSettings settings;
        settings.xResolution = settings.yResolution = 50;
        settings.pixelType = c.pixelType;
        // The feeder source makes the test backend deliver more than one page; depth picks 1, 8 or
        // 16 bits.
        settings.options = {{"source", "Automatic Document Feeder"}, {"depth", c.depth}};
        std::vector<PageImage> pages;
        int lastProgress = 0;
        AcquireHooks hooks;
        hooks.page = [&](PageImage&& page) { pages.push_back(std::move(page)); };
        hooks.progress = [&](int percent) { lastProgress = percent; };
        // With cancelAfter 3 the hook asks to stop once three pages have arrived; with 0 the scan
        // runs until the feeder is empty, 10 pages here.
        hooks.cancelled = [&] { return c.cancelAfter > 0 && int(pages.size()) >= c.cancelAfter; };
        EXPECT_EQ(Acquire(*source, settings, hooks), c.pages);
        ASSERT_EQ(int(pages.size()), c.pages);
        EXPECT_EQ(lastProgress, 100);
        // The whole scan area of 200 x 200 mm at 50 dpi.
        EXPECT_EQ(pages[0].pixels.size(), QSize(393, 393));
        EXPECT_EQ(pages[0].pixels.format(), c.format);
        EXPECT_EQ(pages[0].xDpi, 50);
        EXPECT_EQ(qGray(pages[2].pixels.pixel(100, 100)), 0) << "the test picture is solid black";
        // The source keeps the pixel type used by the last scan.
        EXPECT_EQ(source->currentPixelType(), c.pixelType);
    }
}

TEST_F(ScanTest, ShowingTheSourceDialogUsesOurOptionsDialog) {
    ConfigureSane();
    ScanSource* source = ScanSources::instance().at(0);
    ASSERT_NE(source, nullptr);
    AcquireSettings settings;
    settings.xResolution = settings.yResolution = 50;
    settings.showSourceDialog = true;
    // Choosing Color in the dialog's mode box must take effect, so the page arrives as RGB888.
    Modals().expect("ScanOptionsDialog", [](QDialog& dialog) {
        auto* mode = dialog.findChild<QComboBox*>("mode");
        EXPECT_NE(mode, nullptr);
        if (mode)
            mode->setCurrentText("Color");
        return int(QDialog::Accepted);
    });
    int pages = 0;
    AcquireHooks hooks;
    hooks.page = [&](PageImage&& page) {
        ++pages;
        EXPECT_EQ(page.pixels.format(), QImage::Format_RGB888);
    };
    EXPECT_EQ(Acquire(*source, settings, hooks), 1) << "the flatbed gives one page";
    EXPECT_EQ(pages, 1);

    // Rejecting the options dialog ends the scan before any page.
    Modals().expect("ScanOptionsDialog", [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(Acquire(*source, settings, hooks), 0);
    EXPECT_EQ(Modals().opened(), (QStringList{"ScanOptionsDialog", "ScanOptionsDialog"}));
}

} // namespace
