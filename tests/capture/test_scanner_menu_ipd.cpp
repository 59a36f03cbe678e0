/*
 * Drives Tscanner_menu_ipd_f, which files Code128-coded pages from image folders, a SANE test
 * device or loaded files into page files in IpdWorkFolder(), and which also places printed report
 * pages in its view and offers page tools and layouts. ScannerMenuIpdTest sets up one SANE test
 * device, loads the IeVision plugin and fixes the clock. TearDown undoes these along with the
 * scan-folder variable, the screen registry, report printing and user type, so tests do not affect
 * one another. render, scanFolder and useSources build batches, while viewWidths, TiffPageSizes,
 * FolderEntries and the recorded dialogs check results.
 */
#include "capture/ipd_batch_plan.h"
#include "capture/processing_copy.h"
#include "capture/register_screens.h"
#include "capture/scanner_menu_ipd_u.h"
#include "core/report_printing.h"
#include "core/screen_names.h"
#include "core/zev_dsdmu.h"
#include "platform/barcode/ievision_plugin.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/data_grid.h"
#include "tests/capture/batch_pages.h"
#include "tests/capture/ipd_pages.h"
#include "tests/capture/sane_test_config.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The name under which the single SANE test device appears in ComboBox1, listed after the image
// folders.
constexpr const char* SaneTestDevice = "Noname frontend-tester (test:0)";

// One test page: its codes, plus a width that differs from page to page so that order can be
// checked by width; the height defaults to 700.
struct Page {
    const char* codes; // "" for none, "a||b" for two
    int width;
    int height = 700;
};

// An empty string gives a page with no code; otherwise the string is split at || into one code per
// part.
QImage render(const Page& page) {
    const QString codes = QString::fromLatin1(page.codes);
    return Code128Page(QSize(page.width, page.height),
                       codes.isEmpty() ? QStringList() : codes.split(QStringLiteral("||")));
}

// Pages at 200 dpi; the first test checks that stored files keep this resolution.
PageImage pageImage(const QImage& image) { return PageImage{image, 200, 200}; }

// A page file of grey pages of these widths, 300 high.
void writePageFile(const QString& path, std::initializer_list<int> widths) {
    // The first width creates the file, and each later one is inserted at its own index, which is
    // the end, so pages keep the listed order.
    int index = 0;
    for (int width : widths) {
        QImage image(width, 300, QImage::Format_Grayscale8);
        image.fill(200);
        if (index == 0)
            WritePageFile(path, pageImage(image));
        else
            InsertPageFilePage(path, index, pageImage(image));
        ++index;
    }
}

QList<QSize> sizes(std::initializer_list<QSize> list) { return QList<QSize>(list); }

// The start of the notice of a batch stopped at a page (counted from 1) of a batch of so many pages.
QString NothingFiled(int page, int pages) {
    // For example, NothingFiled(5, 6) names page 5 of a six-page batch; the reason follows the
    // final colon.
    return QStringLiteral("การประมวลผลหยุดที่หน้า %1 : ยังไม่ได้จัดเก็บหน้าใดของชุดนี้ ทั้ง %2 หน้ายังอยู่ในจอ "
                          "แก้ไขแล้วกด \"ประมวลผล\" อีกครั้ง : ")
        .arg(page)
        .arg(pages);
}

// Test pages have distinct widths, so this list shows the order of the pages in the view.
QList<int> viewWidths(Tscanner_menu_ipd_f& screen) {
    QList<int> widths;
    const PageList& pages = screen.ImageEnMView1->pages();
    for (int i = 0; i < pages.count(); ++i)
        widths.append(pages.pageSize(i).width());
    return widths;
}

// findText gives -1 for a source not in the combo; ASSERT in this void helper only leaves the
// helper, so the test goes on with the old selection and later checks fail.
void selectSource(Tscanner_menu_ipd_f& screen, const QString& name) {
    const int index = screen.ComboBox1->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    screen.ComboBox1->setCurrentIndex(index);
}

// Queues an answer for the next QFileDialog, checks that it is the screen's JvOpenDialog1 and
// picks path; call it before triggering Load1.
void expectOpenFile(const QString& path) {
    Modals().expect(QStringLiteral("QFileDialog"), [path](QDialog& open) {
        EXPECT_EQ(open.objectName(), QStringLiteral("JvOpenDialog1"));
        dynamic_cast<QFileDialog&>(open).selectFile(path);
        return int(QDialog::Accepted);
    });
}

// Admission rows of an and checkup.
DataPacket admissionList(std::vector<Row> rows) {
    FieldDef an, checkup;
    an.name = "an";
    an.type = FieldType::String;
    an.size = 9;
    checkup.name = "checkup";
    checkup.type = FieldType::Integer;
    checkup.size = 11;
    DataPacket packet;
    packet.fields = {an, checkup};
    packet.rows = std::move(rows);
    return packet;
}

// Records each print and answers with pages of the given widths.
class FakeReportPrinting : public ReportPrinting {
public:
    // The report name and values of each print, in call order.
    QList<QPair<QString, QStringList>> printed;
    // Widths of the white, 300-high pages that each print returns; an empty list returns no page.
    QList<int> pageWidths;

    // Fails if Rodiro-Report.SQL is already in the temp folder and then creates it, so a second
    // print passes only if the file was removed in between; the page-placement test removes it
    // itself after each case.
    QList<QImage> PrintReportToIpdScanView(const QString& name, const QStringList& values10) override {
        printed.append({name, values10});
        EXPECT_FALSE(QFile::exists(GetTempFolder() + "Rodiro-Report.SQL"));
        QFile(GetTempFolder() + "Rodiro-Report.SQL").open(QIODevice::WriteOnly);
        QList<QImage> pages;
        for (int width : pageWidths) {
            QImage page(width, 300, QImage::Format_Grayscale8);
            page.fill(255);
            pages.append(page);
        }
        return pages;
    }
    // The ipd screen is expected to use only the call above; reaching this one fails the test.
    void PrintReportToScanView(const QString&, const QStringList&) override { ADD_FAILURE(); }
};

// The waiting-files screen as the import will make it: a list of the page files of the work folder.
std::unique_ptr<QDialog> waitingFilesScreen(QWidget* parent) {
    auto screen = std::make_unique<QDialog>(parent);
    auto* list = new QListWidget(screen.get());
    list->setObjectName(QStringLiteral("FileListBox1"));
    list->addItems(QDir(IpdWorkFolder()).entryList({QStringLiteral("*.tif")}, QDir::Files));
    return screen;
}

class ScannerMenuIpdTest : public testing::Test {
protected:
    // Resetting ScanSources after choosing one test device makes the next screen list that device;
    // the fixed clock sets the time stamp in recovered file names.
    void SetUp() override {
        UseSaneTestDevices(1);
        ScanSources::instance().reset();
        IeVisionPlugin::instance().load(FindIeVisionPlugin());
        SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 15, 0)); });
        work = IpdWorkFolder();
    }
    // Undoes every SetUp change and every global a test may touch, reloading the plugin in case a
    // test unloaded it.
    void TearDown() override {
        ScanSources::instance().reset();
        qunsetenv("QUORALIS_SCAN_FOLDERS");
        SetClock({});
        ClearScreenRegistry();
        InstallReportPrinting(nullptr);
        CurrentUserTypeId.clear();
        IeVisionPlugin::instance().load(FindIeVisionPlugin());
    }

    // An image folder holding the pages as p00.png, p01.png, ... in their order.
    QString scanFolder(const QString& name, const QList<QImage>& pages) {
        // Names are p00, p01 and so on, zero-padded to two digits so that name order is page order
        // up to 100 pages; the folder is not emptied first, so a second call with the same name
        // keeps older files beyond the new count.
        const QString folder = TestHome() + "/" + name;
        QDir().mkpath(folder);
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(pages[i].save(folder + QStringLiteral("/p%1.png").arg(i, 2, 10, QChar('0'))));
        return folder;
    }

    void useSources(const QStringList& folders) {
        // Colon-separated folders go into QUORALIS_SCAN_FOLDERS, and sources are reset so the next
        // screen sees them; the SANE test device stays listed after them.
        qputenv("QUORALIS_SCAN_FOLDERS", QFile::encodeName(folders.join(':')));
        ScanSources::instance().reset();
    }

    QString work;
};

} // namespace

// Worked example: 67000000101 is AN 670000001 with category 01, so its pages go to
// 670000001x01.tif, which held three pages of widths 500 to 502 and ends with only 900, 910 and
// 950. 67000000202 adds 920 after the 520 page of 670000002x02.tif, and 670000003 alone names
// 670000003.tif.
TEST_F(ScannerMenuIpdTest, ScanAndProcessFileEveryPageInItsFileInOrder) {
    const Page batch[] = {
        {"67000000101", 900},  // first page: AN x category, replaces the waiting file of that name
        {"", 910},             // follows the page before
        {"67000000202", 920},  // into the waiting file at the end, it being shorter
        {"670000002129", 930}, // twelve characters: the current AN x 12
        {"", 940},
        {"67000000101", 950}, // back into the first file, at the end
        {"670000003", 960},   // an AN alone
    };
    QList<QImage> images;
    for (const Page& page : batch)
        images.append(render(page));
    const QString folder = scanFolder(QStringLiteral("scans"), images);
    // The first listed folder does not exist; selectSource picks the scans folder instead.
    useSources({TestHome() + "/other", folder});
    QDir().mkpath(work);
    writePageFile(work + "670000001x01.tif", {500, 501, 502});
    writePageFile(work + "670000002x02.tif", {520});

    Tscanner_menu_ipd_f screen;
    screen.FormActivate();
    selectSource(screen, folder);
    // Processing stays off until there are pages in the view.
    EXPECT_FALSE(screen.cxButton4->isEnabled());
    screen.cxButton1->click();
    ASSERT_EQ(viewWidths(screen), (QList<int>{900, 910, 920, 930, 940, 950, 960}));
    EXPECT_TRUE(screen.cxButton4->isEnabled());
    EXPECT_FALSE(screen.cxButton7->isEnabled()) << "no waiting-files screen is registered";
    // The bar starts at 0 before processing.
    EXPECT_EQ(screen.ProgressBar1->value(), 0);
    screen.cxButton4->click();

    const struct {
        const char* file;
        QList<QSize> pages;
    } expected[] = {
        {"670000001x01.tif", sizes({{900, 700}, {910, 700}, {950, 700}})},
        {"670000002x02.tif", sizes({{520, 300}, {920, 700}})},
        {"670000002x12.tif", sizes({{930, 700}, {940, 700}})},
        {"670000003.tif", sizes({{960, 700}})},
    };
    QStringList names;
    for (const auto& file : expected) {
        names.append(file.file);
        EXPECT_EQ(TiffPageSizes(work + file.file), file.pages) << file.file;
        // Each stored file keeps the scanned 200 dpi.
        const PageImage first = ReadTiffPage(work + file.file, 0);
        EXPECT_EQ(first.xDpi, 200) << file.file;
        EXPECT_EQ(first.yDpi, 200) << file.file;
    }
    EXPECT_EQ(FolderEntries(work), names) << "no processing copy, no temporary file";
    // A filed batch leaves the view empty, with no message and no modal.
    EXPECT_TRUE(screen.ImageEnMView1->pages().isEmpty());
    EXPECT_EQ(Dialogs().texts(), QStringList());
    EXPECT_EQ(Modals().opened(), QStringList()) << "no waiting-files screen is registered";
}

TEST_F(ScannerMenuIpdTest, LoadAppendsEveryPageAndTheWaitingFilesScreenFollowsProcessing) {
    RegisterScreen(ScreenName::IpdWaitingFiles, waitingFilesScreen);
    const QString tiff = TestHome() + "/batch.tif";
    WritePageFile(tiff, pageImage(render({"67000000404", 800, 600})));
    InsertPageFilePage(tiff, 1, pageImage(render({"", 810, 600})));
    InsertPageFilePage(tiff, 2, pageImage(render({"", 820, 600})));

    Tscanner_menu_ipd_f screen;
    // cxButton7 is enabled once the waiting-files screen is registered; with no files waiting it
    // only shows No Data !.
    ASSERT_TRUE(screen.cxButton7->isEnabled());
    Dialogs().acceptMessages();
    screen.cxButton7->click();
    EXPECT_EQ(Dialogs().texts(), QStringList{"No Data !"});

    expectOpenFile(tiff);
    screen.Load1->trigger();
    // The second load, made with page 0 current, still appends its three pages after the first
    // three.
    screen.ImageEnMView1->pages().setCurrent(0);
    expectOpenFile(tiff);
    screen.Load1->trigger();
    EXPECT_EQ(viewWidths(screen), (QList<int>{800, 810, 820, 800, 810, 820}));
    EXPECT_TRUE(screen.cxButton4->isEnabled());
    // Picking a missing file adds no page and no message: the final message list still holds only
    // the first No Data !.
    expectOpenFile(TestHome() + "/missing.tif");
    screen.Load1->trigger();
    EXPECT_EQ(screen.ImageEnMView1->pages().count(), 6);

    // After processing, the waiting-files screen opens and lists a single file, since only the
    // first page carries a code and the other five follow it.
    Modals().expect(QStringLiteral("QDialog"), [](QDialog& waiting) {
        const auto* list = waiting.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("670000004x04.tif"));
        return int(QDialog::Accepted);
    });
    screen.cxButton4->click();
    // All six pages, both copies of the batch, go into 670000004x04.tif in view order.
    EXPECT_EQ(TiffPageSizes(work + "670000004x04.tif"),
              sizes({{800, 600}, {810, 600}, {820, 600}, {800, 600}, {810, 600}, {820, 600}}));
    EXPECT_TRUE(screen.ImageEnMView1->pages().isEmpty());
    EXPECT_EQ(Dialogs().texts(), QStringList{"No Data !"});
}

// The copy of a processing that did not end is kept as a recovered page file and the operator told;
// the temporaries of its writes go.
TEST_F(ScannerMenuIpdTest, ACopyLeftByAnUnfinishedProcessingIsRecovered) {
    // A two-page processing copy and a stale .part file are already in the work folder before
    // processing.
    QDir().mkpath(work);
    writePageFile(work + Tscanner_menu_ipd_f::ProcessingCopyName(), {300, 310});
    QFile stale(work + ".670000004.tif.k3j2.part");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    const QString tiff = TestHome() + "/batch.tif";
    WritePageFile(tiff, pageImage(render({"670000004", 800, 600})));
    Tscanner_menu_ipd_f screen;
    expectOpenFile(tiff);
    screen.Load1->trigger();
    Dialogs().acceptMessages();
    screen.cxButton4->click();
    // The recovered name carries the fixed clock's time; the copy is kept with its two pages, the
    // .part file is gone, and the new page lands in 670000004.tif.
    EXPECT_EQ(Dialogs().texts(), QStringList{RecoveredCopyMessage("recovered_05032024_091500.tif")});
    EXPECT_EQ(FolderEntries(work), (QStringList{"670000004.tif", "recovered_05032024_091500.tif"}));
    EXPECT_EQ(TiffPageSizes(work + "recovered_05032024_091500.tif"), sizes({{300, 300}, {310, 300}}));
}

// Each case fills the view directly and calls cxButton4Click. With no plugin the batch stops at
// page 1 after the plugin's own error; with three codes on page 3 the stop names that page and its
// codes. No file is written, and the view keeps every page. An empty view only shows No Image !.
TEST_F(ScannerMenuIpdTest, APageThatCannotBeFiledStopsTheBatchThere) {
    const struct {
        const char* name;
        bool pluginMissing;
        std::vector<Page> pages;
        QStringList texts;
        QStringList files;
        int pagesOfFirstFile;
    } cases[] = {
        {"reader unavailable",
         true,
         {{"67000000101", 600}, {"", 610}},
         {"An error .. the IEVision plug-in.", NothingFiled(1, 2) + "อ่านบาร์โค้ดของหน้านี้ไม่ได้"},
         {},
         0},
        {"several codes on a page",
         false,
         {{"67000000101", 600},
          {"", 610},
          {"670000007||670000008||670000009", 620, 800},
          {"67000000505", 630}},
         {NothingFiled(3, 4) + "หน้า 3 มีบาร์โค้ดมากกว่าหนึ่งรหัส: 670000007, 670000008, 670000009"},
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(work).removeRecursively();
        Dialogs().clear();
        // An empty path leaves the plugin unloaded for this case; it is loaded again at the end of
        // the loop.
        if (c.pluginMissing)
            IeVisionPlugin::instance().load(QString());
        Tscanner_menu_ipd_f screen;
        for (const Page& page : c.pages)
            screen.ImageEnMView1->pages().append(pageImage(render(page)));
        Dialogs().acceptMessages();
        screen.cxButton4Click();
        EXPECT_EQ(Dialogs().texts(), c.texts);
        EXPECT_EQ(FolderEntries(work), c.files);
        if (!c.files.isEmpty()) {
            EXPECT_EQ(TiffPageCount(work + c.files[0]), c.pagesOfFirstFile);
        }
        EXPECT_EQ(screen.ImageEnMView1->pages().count(), int(c.pages.size())) << "the view keeps the batch";
        IeVisionPlugin::instance().load(FindIeVisionPlugin());
    }
    Dialogs().clear();
    Tscanner_menu_ipd_f empty;
    empty.cxButton4Click();
    EXPECT_EQ(Dialogs().texts(), QStringList{"No Image !"});
}

// A batch that stopped is processed again once the operator deleted its bad pages in the view: each page
// file holds each of its pages once, in order. A waiting file that no page goes into is never opened, so
// an empty one left by a cut-off run stops nothing and stays waiting.
TEST_F(ScannerMenuIpdTest, AStoppedBatchIsProcessedAgainAfterItsBadPagesAreDeleted) {
    const struct {
        const char* name;
        Page bad;
        QString damaged; // a waiting file that cannot be read and that the bad page goes into
        QString reason;
    } cases[] = {
        {"several codes on a page",
         {"670000007||670000008||670000009", 940, 800},
         {},
         "หน้า 5 มีบาร์โค้ดมากกว่าหนึ่งรหัส: 670000007, 670000008, 670000009"},
        {"unreadable waiting file",
         {"670000009", 940},
         "670000009.tif",
         "ไฟล์ 670000009.tif ที่รอนำเข้าเปิดอ่านไม่ได้ จึงใส่หน้า 5 ลงไปไม่ได้ "
         "ลบหรือเปลี่ยนชื่อไฟล์นี้ที่ \"ไฟล์ที่รอนำเข้า\" : "},
    };
    // Registering the waiting-files screen lets the second run open it, so its list can be
    // checked.
    RegisterScreen(ScreenName::IpdWaitingFiles, waitingFilesScreen);
    const QString recovered = QStringLiteral("recovered_01032024_080000.tif");
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        // An empty recovered file sits in the work folder through both runs and must keep size 0.
        QStringList before{recovered};
        touch(work + recovered);
        // The damaged name sorts before the recovered one, so prepending keeps before in folder
        // order.
        if (!c.damaged.isEmpty()) {
            writeFile(work + c.damaged, "not a TIFF file");
            before.prepend(c.damaged);
        }
        const QList<QImage> sheets = {StampedSheet(render({"670000001", 900}), 0),
                                      StampedSheet(render({"", 910}), 1),
                                      StampedSheet(render({"670000002", 920}), 2),
                                      StampedSheet(render({"", 930}), 3),
                                      StampedSheet(render(c.bad), 4),
                                      StampedSheet(render({"", 950}), 5)};
        // A new folder for each case, because scanFolder does not clear a reused one.
        const QString folder = scanFolder(QStringLiteral("scans%1").arg(run++), sheets);
        useSources({folder});
        Tscanner_menu_ipd_f screen;
        // The screen is shown and exposed before the real mouse clicks below.
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        screen.FormActivate();
        selectSource(screen, folder);
        Dialogs().clear();
        Dialogs().acceptMessages();
        QTest::mouseClick(screen.cxButton1, Qt::LeftButton);
        ASSERT_EQ(screen.ImageEnMView1->pages().count(), 6);
        QTest::mouseClick(screen.cxButton4, Qt::LeftButton);

        // The first run stops at page 5 with all six pages kept and the folder unchanged, the
        // damaged file included.
        ASSERT_EQ(Dialogs().texts().size(), 1);
        EXPECT_TRUE(Dialogs().texts().at(0).startsWith(NothingFiled(5, 6) + c.reason))
            << Dialogs().texts().at(0).toStdString();
        EXPECT_EQ(FolderEntries(work), before);
        EXPECT_EQ(screen.ImageEnMView1->pages().count(), 6);

        // Two removals at index 4 delete the bad page and then the code-less page that followed
        // it.
        for (int i = 0; i < 2; ++i)
            RemoveViewPage(*screen.ImageEnMView1, screen.RemovePage1, 4);
        ASSERT_EQ(screen.ImageEnMView1->pages().count(), 4);
        Dialogs().clear();
        QStringList listed;
        // Collects what the waiting-files screen lists when the second run opens it.
        Modals().expect(QStringLiteral("QDialog"), [&](QDialog& waiting) {
            const auto* list = waiting.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
            for (int i = 0; i < list->count(); ++i)
                listed.append(list->item(i)->text());
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(screen.cxButton4, Qt::LeftButton);

        EXPECT_EQ(Dialogs().texts(), QStringList());
        // The second run adds exactly 670000001.tif and 670000002.tif next to the files that were
        // already there.
        QStringList after = before + QStringList{"670000001.tif", "670000002.tif"};
        after.sort();
        listed.sort();
        EXPECT_EQ(listed, after);
        EXPECT_EQ(FolderEntries(work), after);
        // Each new file holds its two stamped sheets once each, in order.
        ExpectStoredPages(work + "670000001.tif", {sheets[0], sheets[1]});
        ExpectStoredPages(work + "670000002.tif", {sheets[2], sheets[3]});
        EXPECT_EQ(QFileInfo(work + recovered).size(), 0);
        if (!c.damaged.isEmpty()) {
            EXPECT_EQ(readAll(work + c.damaged), "not a TIFF file");
        }
        EXPECT_TRUE(screen.ImageEnMView1->pages().isEmpty());
    }
}

// The image folders come first, then the SANE device. A WindowActivate event after choosing b
// keeps b chosen and adds no sources again, and a folder source offers no pixel types.
TEST_F(ScannerMenuIpdTest, TheChosenSourceStaysChosenOnActivation) {
    const QString a = scanFolder(QStringLiteral("a"), {});
    const QString b = scanFolder(QStringLiteral("b"), {});
    useSources({a, b});
    Tscanner_menu_ipd_f screen;
    screen.FormActivate();
    QStringList listed;
    for (int i = 0; i < screen.ComboBox1->count(); ++i)
        listed.append(screen.ComboBox1->itemText(i));
    EXPECT_EQ(listed, (QStringList{a, b, SaneTestDevice}));
    EXPECT_EQ(screen.ComboBox1->currentText(), a);
    selectSource(screen, b);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&screen, &activate);
    EXPECT_EQ(screen.ComboBox1->currentText(), b);
    EXPECT_EQ(screen.ComboBox1->count(), 3);
    EXPECT_EQ(screen.ComboBox2->count(), 0) << "an image folder has no pixel types";
}

// With only the SANE device, selecting it and activating again fills ComboBox2 with GrayScale
// (data 1) and RGB (data 2), with GrayScale chosen. Choosing RGB makes ApplyScanSettings set
// pixelType 2, along with 200 dpi, the source dialog on, no progress indicators and the whole
// area.
TEST_F(ScannerMenuIpdTest, ScansAt200DpiWithTheChosenPixelType) {
    useSources({});
    Tscanner_menu_ipd_f screen;
    screen.FormActivate();
    selectSource(screen, SaneTestDevice);
    screen.FormActivate();
    ASSERT_EQ(screen.ComboBox2->count(), 2);
    EXPECT_EQ(screen.ComboBox2->itemText(0), QStringLiteral("GrayScale"));
    EXPECT_EQ(screen.ComboBox2->itemData(0).toInt(), 1);
    EXPECT_EQ(screen.ComboBox2->itemText(1), QStringLiteral("RGB"));
    EXPECT_EQ(screen.ComboBox2->itemData(1).toInt(), 2);
    EXPECT_EQ(screen.ComboBox2->currentText(), QStringLiteral("GrayScale"));

    screen.ComboBox2->setCurrentIndex(1);
    const AcquireSettings settings = screen.ApplyScanSettings();
    EXPECT_EQ(settings.xResolution, 200);
    EXPECT_EQ(settings.yResolution, 200);
    EXPECT_EQ(settings.pixelType, 2);
    EXPECT_TRUE(settings.showSourceDialog);
    EXPECT_FALSE(settings.progressIndicators);
    EXPECT_TRUE(settings.wholeArea());

    // With the dialog option on, scanning opens ScanOptionsDialog, answered here, and yields one
    // RGB888 page at 200 dpi.
    Modals().expect(QStringLiteral("ScanOptionsDialog"), [](QDialog&) { return int(QDialog::Accepted); });
    screen.cxButton1->click();
    ASSERT_EQ(screen.ImageEnMView1->pages().count(), 1);
    const PageImage page = screen.ImageEnMView1->pages().page(0);
    EXPECT_EQ(page.pixels.format(), QImage::Format_RGB888);
    EXPECT_EQ(page.xDpi, 200);
    EXPECT_EQ(page.yDpi, 200);

    // With the option off, the scan runs without any modal and appends a second page.
    screen.dialog->setChecked(false);
    screen.cxButton1->click();
    EXPECT_EQ(screen.ImageEnMView1->pages().count(), 2) << "no dialog without Show Dialog";
    screen.cxButton3->click();
    EXPECT_TRUE(screen.ImageEnMView1->pages().isEmpty());
    // Clearing the view leaves ComboBox2 on RGB, now the source's own pixel type.
    EXPECT_EQ(screen.ComboBox2->currentText(), QStringLiteral("RGB")) << "the source's pixel type now";
}

// Each case starts from four white pages of widths 100 to 130, 50 high, with a black pixel at (0,
// 0), makes one page current and triggers one action. Worked rows: a half turn of the second page
// sends its mark to (109, 49). A quarter turn counter-clockwise makes it 50 by 110 with the mark
// at (0, 109). Removing with no page current, or moving the first page one up, changes nothing.
TEST_F(ScannerMenuIpdTest, PageTools) {
    const struct {
        const char* name;
        QAction* Tscanner_menu_ipd_f::*item;
        int selected;
        QList<int> widths;
        QSize sizeOfSecond;
        QPoint markOfSecond; // where the black top-left pixel of the second page went
    } cases[] = {
        {"remove", &Tscanner_menu_ipd_f::RemovePage1, 2, {100, 110, 130}, {110, 50}, {0, 0}},
        {"remove without a selection",
         &Tscanner_menu_ipd_f::RemovePage1,
         -1,
         {100, 110, 120, 130},
         {110, 50},
         {0, 0}},
        {"to the top", &Tscanner_menu_ipd_f::N1, 2, {120, 100, 110, 130}, {100, 50}, {0, 0}},
        {"one up", &Tscanner_menu_ipd_f::N11, 2, {100, 120, 110, 130}, {120, 50}, {0, 0}},
        {"one up from the top", &Tscanner_menu_ipd_f::N11, 0, {100, 110, 120, 130}, {110, 50}, {0, 0}},
        {"half turn", &Tscanner_menu_ipd_f::N901, 1, {100, 110, 120, 130}, {110, 50}, {109, 49}},
        {"quarter turn counter-clockwise",
         &Tscanner_menu_ipd_f::N902,
         1,
         {100, 50, 120, 130},
         {50, 110},
         {0, 109}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tscanner_menu_ipd_f screen;
        for (int width : {100, 110, 120, 130}) {
            QImage image(width, 50, QImage::Format_RGB888);
            image.fill(Qt::white);
            image.setPixelColor(0, 0, Qt::black);
            screen.ImageEnMView1->pages().append(pageImage(image));
        }
        screen.ImageEnMView1->pages().setCurrent(c.selected);
        (screen.*c.item)->trigger();
        EXPECT_EQ(viewWidths(screen), c.widths);
        const QImage second = screen.ImageEnMView1->pages().page(1).pixels;
        EXPECT_EQ(second.size(), c.sizeOfSecond);
        EXPECT_EQ(qGray(second.pixel(c.markOfSecond)), 0);
    }
}

// Five pages in a 628 by 500 view. One column gives thumbnails 600 wide (the view width less 28)
// and 462 high; after resizing the view to 428 they become 400 by 308, the same height-to-width
// ratio of 0.77. The grid uses four columns of 250 by 250, and the current page, 3, survives every
// switch, with ishow_Index following it.
TEST_F(ScannerMenuIpdTest, Layouts) {
    Tscanner_menu_ipd_f screen;
    for (int i = 0; i < 5; ++i)
        screen.ImageEnMView1->pages().append(pageImage(render({"", 200, 100})));
    screen.ImageEnMView1->resize(628, 500);
    const struct {
        const char* name;
        void (Tscanner_menu_ipd_f::*handler)();
        int columns, width, height, typePage;
    } cases[] = {
        {"one column", &Tscanner_menu_ipd_f::cxButton9Click, 1, 600, 462, 1},
        {"grid", &Tscanner_menu_ipd_f::cxButton10Click, 4, 250, 250, 2},
        {"double click", &Tscanner_menu_ipd_f::ImageEnMView1DblClick, 1, 600, 462, 1},
    };
    screen.ImageEnMView1->pages().setCurrent(3);
    for (const auto& c : cases) {
        (screen.*c.handler)();
        EXPECT_EQ(screen.fstype_page, c.typePage) << c.name;
        EXPECT_EQ(screen.ImageEnMView1->gridWidth(), c.columns) << c.name;
        EXPECT_EQ(screen.ImageEnMView1->thumbWidth(), c.width) << c.name;
        EXPECT_EQ(screen.ImageEnMView1->thumbHeight(), c.height) << c.name;
    }
    EXPECT_EQ(screen.ishow_Index, 3);
    EXPECT_EQ(screen.ImageEnMView1->pages().current(), 3);
    screen.ImageEnMView1->resize(428, 500);
    screen.ImageEnMView1Resize();
    EXPECT_EQ(screen.ImageEnMView1->thumbWidth(), 400);
    EXPECT_EQ(screen.ImageEnMView1->thumbHeight(), 308);
}

TEST_F(ScannerMenuIpdTest, ReportItemsPrintTheTickedAdmissions) {
    {
        Tscanner_menu_ipd_f screen;
        // With no report printing installed, all four popup items are off when the menu is about
        // to show.
        emit screen.PopupMenu3->aboutToShow();
        for (QAction* item :
             {screen.GenOPDCARD1, screen.SummaryAdmit1, screen.PrintCUSTOMALLAdmit1, screen.DesignReport1})
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    }
    FakeReportPrinting printing;
    QList<QPair<QString, QStringList>>& printed = printing.printed;
    InstallReportPrinting(&printing);
    RegisterScreen(ScreenName::ReportDesigner,
                   [](QWidget* parent) { return std::make_unique<QDialog>(parent); });
    Tscanner_menu_ipd_f screen;
    // Once printing is installed and a report designer is registered, all four items turn on.
    emit screen.PopupMenu3->aboutToShow();
    for (QAction* item :
         {screen.GenOPDCARD1, screen.SummaryAdmit1, screen.PrintCUSTOMALLAdmit1, screen.DesignReport1})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();

    // With no admission list nothing prints and processing stays off. After rows are set, nothing
    // prints while no row is ticked, although processing turns on.
    screen.GenOPDCARD1->trigger();
    EXPECT_TRUE(printed.isEmpty()) << "no admission list";
    EXPECT_FALSE(screen.cxButton4->isEnabled());

    screen.ipt_cds.SetData(admissionList({{"670000003", 0}, {"670000002", 0}, {"670000001", 0}}));
    screen.PrintCUSTOMALLAdmit1->trigger();
    EXPECT_TRUE(printed.isEmpty()) << "nothing ticked";
    EXPECT_TRUE(screen.cxButton4->isEnabled());

    DataGridModel& grid = *screen.cxGrid1->Model();
    // Ticks rows 0 and 2, which hold ANs 670000003 and 670000001.
    grid.setData(grid.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    grid.setData(grid.index(2, 0), Qt::Checked, Qt::CheckStateRole);
    const struct {
        QAction* item;
        const char* report;
    } items[] = {{screen.GenOPDCARD1, "CUSTOM-IPT-Summary-demo"},
                 {screen.SummaryAdmit1, "CUSTOM-Summary-Admit"},
                 {screen.PrintCUSTOMALLAdmit1, "CUSTOM-ALL-Admit"}};
    for (const auto& item : items) {
        printed.clear();
        item.item->trigger();
        // Each report prints once per ticked row, in grid order, with the AN as the first of ten
        // values and nine empty strings after it.
        const QStringList rest(9);
        EXPECT_EQ(printed,
                  (QList<QPair<QString, QStringList>>{{item.report, QStringList{"670000003"} + rest},
                                                      {item.report, QStringList{"670000001"} + rest}}));
    }

    Dialogs().acceptMessages();
    // User type 2 gets an access-denied message and no designer; type 1 opens the designer.
    CurrentUserTypeId = "2";
    screen.DesignReport1->trigger();
    ASSERT_EQ(Dialogs().texts().size(), 1);
    EXPECT_TRUE(Dialogs().texts()[0].startsWith("Access denied"));
    EXPECT_EQ(Modals().opened(), QStringList());
    CurrentUserTypeId = "1";
    Modals().expect(QStringLiteral("QDialog"), {});
    screen.DesignReport1->trigger();
    EXPECT_EQ(Modals().opened(), QStringList{"QDialog"});
}

// The two report pages, widths 510 and 520, land before the current page, or after the last page
// when none is current. Rodiro-Report.SQL is removed after each case so that the check of the temp
// folder on the next print passes.
TEST_F(ScannerMenuIpdTest, ReportPagesLandBeforeTheSelectedPageElseAtTheEnd) {
    FakeReportPrinting printing;
    printing.pageWidths = {510, 520};
    InstallReportPrinting(&printing);
    const struct {
        const char* name;
        int selected;
        QList<int> widths;
    } cases[] = {
        {"selected second", 1, {100, 510, 520, 200, 300}},
        {"selected first", 0, {510, 520, 100, 200, 300}},
        {"none selected", -1, {100, 200, 300, 510, 520}},
    };
    for (const auto& c : cases) {
        Tscanner_menu_ipd_f screen;
        for (int width : {100, 200, 300})
            screen.ImageEnMView1->pages().append(pageImage(render({"", width})));
        screen.ImageEnMView1->pages().setCurrent(c.selected);
        screen.ipt_cds.SetData(admissionList({{"670000001", 1}}));
        screen.SummaryAdmit1->trigger();
        EXPECT_EQ(viewWidths(screen), c.widths) << c.name;
        QFile::remove(GetTempFolder() + "Rodiro-Report.SQL");
    }
}

TEST_F(ScannerMenuIpdTest, BarcodeCheckPaintsEachPagesCodes) {
    Tscanner_menu_ipd_f screen;
    // cxButton6 is hidden by default, so its handler is called directly below.
    EXPECT_TRUE(screen.cxButton6->isHidden());
    screen.ImageEnMView1->pages().append(pageImage(render({"", 900})));
    screen.ImageEnMView1->pages().append(pageImage(render({"67000000101", 900})));
    // Only the second page carries a code, so CodStr holds just that code, and page 0 is current
    // afterwards.
    screen.cxButton6Click();
    EXPECT_EQ(screen.CodStr, QStringList{"67000000101"});
    EXPECT_EQ(screen.ImageEnMView1->pages().current(), 0);
    // Both pages get painted text, including the one without a code.
    for (int i = 0; i < 2; ++i) {
        // The text stands left of the symbol, which begins 60 pixels in and 40 down.
        const QImage page = screen.ImageEnMView1->pages().page(i).pixels;
        bool dark = false;
        for (int y = 20; y < 39 && !dark; ++y)
            for (int x = 0; x < 58 && !dark; ++x)
                dark = qGray(page.pixel(x, y)) < 100;
        EXPECT_TRUE(dark) << "the text is painted on page " << i;
    }
}

TEST_F(ScannerMenuIpdTest, RegisteredAndKnownWhileOpenAtTheTopLeftBelowTheMainForm) {
    // Registering the capture screens makes Tscanner_menu_ipd_f creatable by name. While the
    // screen lives, the global scanner_menu_ipd_f points to it, and it is null again once the
    // screen is destroyed at the end of the block. The screen opens titled scanner manager ipd,
    // frameless, at (0, 0), 1100 by 737.
    RegisterCaptureScreens();
    ASSERT_TRUE(IsScreenRegistered(QStringLiteral("Tscanner_menu_ipd_f")));
    QWidget main;
    main.resize(1300, 800);
    {
        const auto screen = CreateScreen(QStringLiteral("Tscanner_menu_ipd_f"), &main);
        ASSERT_NE(dynamic_cast<Tscanner_menu_ipd_f*>(screen.get()), nullptr);
        EXPECT_EQ(scanner_menu_ipd_f, screen.get());
        EXPECT_EQ(screen->windowTitle(), QStringLiteral("scanner manager ipd"));
        EXPECT_TRUE(screen->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(screen->pos(), QPoint(0, 0));
        EXPECT_EQ(screen->size(), QSize(1100, 737));
    }
    EXPECT_EQ(scanner_menu_ipd_f, nullptr);
}
