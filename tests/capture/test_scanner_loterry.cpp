/*
 * Drives the lottery ticket capture screen Tscanner_loterry_f through its buttons and menu actions
 * in the LotteryCapture fixture. It then checks the ticket files in LotteryWorkFolder(), the page
 * view and label, the progress bar and the messages Dialogs() records. Pages come from image
 * folders written by SaveSheets, from the shipped samples or from files picked in the open dialog,
 * and processing reads each page's DataMatrix codes to choose its ticket file. StoredCodes reads a
 * written file back page by page for comparison. A dialog registered as Tsummary_loterry_f copies
 * the folder listing when processing opens it, and Modals().expect answers are queued before the
 * click that opens each modal.
 */
#include "capture/DataMatrixBarcode.h"
#include "capture/register_screens.h"
#include "capture/scanner_loterry_u.h"
#include "capture/ticket_filing.h"
#include "core/work_folders.h"
#include "core/zev_menu_u.h"
#include "platform/barcode/ievision_plugin.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/os/program_end.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/ini_file.h"
#include "platform/ui/modal_screens.h"
#include "tests/capture/batch_pages.h"
#include "tests/capture/lottery_capture_fixture.h"
#include "tests/capture/sample_tickets.h"
#include "tests/capture/ticket_pages.h"
#include "tests/platform/imaging/test_pages.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/widget_parts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Stands for the review screen: it lists the ticket files of the work folder when it is created.
class Tsummary_loterry_f : public QDialog {
    Q_OBJECT
public:
    // Reads the folder once, when the capture screen builds the dialog, so the list is a snapshot
    // of the ticket files present at that moment, files only and sorted by name; the object name
    // FileListBox1 is what ListedFiles looks up.
    explicit Tsummary_loterry_f(QWidget* parent) : QDialog(parent) {
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("FileListBox1"));
        list->addItems(
            QDir(LotteryWorkFolder()).entryList({QStringLiteral("*.tif")}, QDir::Files, QDir::Name));
    }
};

// Registers the dialog above under Tsummary_loterry_f, the name the tests expect a successful
// processing run to open, as Modals().opened() shows afterwards.
void RegisterFakeReview() {
    RegisterScreen(QStringLiteral("Tsummary_loterry_f"),
                   [](QWidget* parent) { return std::make_unique<Tsummary_loterry_f>(parent); });
}

// The review's file list as it was when the screen opened.
QStringList ListedFiles(QDialog& review) {
    QStringList names;
    // If the list is absent, the null check in the loop skips it and an empty list comes back,
    // which then fails the comparison with the expected names instead of crashing.
    const auto* list = review.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
    for (int i = 0; list && i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

// Wraps pixels as a page at 300 by 300 dpi, used for pages written straight into ticket files
// without going through the screen.
PageImage Scanned(const QImage& pixels) { return {pixels, 300, 300}; }

// The codes read again from every page of a stored ticket file, each page checked for the page-file format.
QList<QStringList> StoredCodes(const QString& path) {
    QList<QStringList> pages;
    TiffPageReader reader(path);
    for (int i = 0; i < reader.count(); ++i) {
        // A page in another format is reported with its file and page index, but reading goes on,
        // so one run shows every bad page.
        EXPECT_TRUE(reader.isPageFileFormat(i)) << path.toStdString() << " page " << i;
        QStringList codes;
        // Codes come out in reading order; sorting makes a page with several codes compare equal
        // to a sorted expectation, and a page with no code yields an empty list, which matches the
        // tests' none.
        ReadDataMatrixInWindow(codes, reader.read(i).pixels, 1);
        codes.sort();
        pages.append(codes);
    }
    return pages;
}

// The exact message expected when no scan source is configured; it points to attaching a scanner
// or setting image folders in QUORALIS_SCAN_FOLDERS, and the remembered-source test expects it for
// the case with no folders.
const QString kNoSourceMessage =
    QStringLiteral("ไม่พบเครื่องสแกน: ต่อเครื่องสแกน หรือกำหนดโฟลเดอร์ภาพใน QUORALIS_SCAN_FOLDERS");

// Item texts in combo order with duplicates kept, so a test can compare the whole list and see
// whether a repeated folder was listed once.
QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

} // namespace

// Twelve sheets alternate ticket front and back. Worked outcome: a front whose code cannot be read
// follows the page before, so the unreadable 66-05-11-999999 front and its back join the file of
// the unsafe code, giving it four pages. The slashes of 69/12/../66 become underscores in its file
// name, the two code20 fronts land in two separate files, and code15 goes into the existing file
// of that name rather than a new one.
TEST_F(LotteryCapture, ScannedTicketsAreFiledOneFilePerCode) {
    const QByteArray code20 = "69-12-34-567890ABCDE";
    const QByteArray code15 = "66-05-11-123456";
    const QByteArray unsafe = "69/12/../66";
    // Three codes side by side on one page, at x 180, 330 and 480; it is the eleventh sheet and
    // the only multi-code page of the batch.
    const QImage threeCodes =
        RenderPage(kTicketPageSize, {{"AAA", 180, 300}, {"BBB", 330, 300}, {"CCC", 480, 300}});
    QStringList threeRead;
    // The codes are read back rather than assumed, because the file is named after the first code
    // as the reader reports it; the assertion makes sure all three are found before first() is
    // relied on.
    ReadDataMatrixInWindow(threeRead, threeCodes, 1);
    ASSERT_EQ(threeRead.size(), 3);
    const QString several = threeRead.first();
    const QImage back = RenderTicketBack();
    // Order matters: each back follows its front, and the three-code page is sheet 11, which the
    // notice below names.
    SaveSheets(scans, {RenderTicketFront(code20), back, RenderTicketFront(unsafe), back,
                       RenderUnreadableTicketFront("66-05-11-999999"), back, RenderTicketFront(code15), back,
                       RenderTicketFront(code20), back, threeCodes, back});

    // A ticket file from an earlier batch: page 6 of this batch becomes its seventh page.
    const QString folder = LotteryWorkFolder();
    QDir().mkpath(folder);
    const QString earlier = folder + code15 + ".tif";
    WritePageFile(earlier, Scanned(RenderTicketFront("OLD-1")));
    // Builds an eight-page file OLD-1 to OLD-8: page 0 is written first, then each OLD-i is
    // inserted at index i - 1, which is the end each time.
    for (int i = 2; i <= 8; ++i)
        InsertPageFilePage(earlier, i - 1, Scanned(RenderTicketFront("OLD-" + QByteArray::number(i))));

    RegisterFakeReview();
    QStringList reviewed;
    // The answer must be queued before processing opens the review; the lambda keeps the list as
    // it was when the review was built and accepts with mrOk.
    Modals().expect(QStringLiteral("Tsummary_loterry_f"), [&](QDialog& review) {
        reviewed = ListedFiles(review);
        return int(mrOk);
    });
    // Answers message boxes without blocking, so the multi-code notice lets processing finish.
    Dialogs().acceptMessages();

    Tscanner_loterry_f screen;
    Activate(screen);
    // The fixture's scans folder is the only source offered, so cxButton1 scans from it.
    ASSERT_EQ(Items(*screen.ComboBox1), QStringList{scans});
    QTest::mouseClick(screen.cxButton1, Qt::LeftButton);
    // All twelve sheets are in the view, and the page label shows their count before processing.
    ASSERT_EQ(screen.ImageEnMView1->pages().count(), 12);
    EXPECT_EQ(screen.cxLabel_page->text(), "12");
    ASSERT_TRUE(screen.cxButton4->isEnabled());
    QTest::mouseClick(screen.cxButton4, Qt::LeftButton);

    const QStringList none;
    // StoredCodes sorts each page's codes, so the expectation for the three-code page is sorted
    // too.
    const QStringList sorted = [&] {
        QStringList s = threeRead;
        s.sort();
        return s;
    }();
    // Worked example for the code15 file: OLD-1 to OLD-6 stay first, then the batch's code15 front
    // and its back, then OLD-7 and OLD-8, ten pages in all. Every other file holds its front and
    // the batch pages that follow it, up to the next readable code.
    const QList<QPair<QString, QList<QStringList>>> expected = {
        {"66-05-11-123456.tif",
         {{"OLD-1"},
          {"OLD-2"},
          {"OLD-3"},
          {"OLD-4"},
          {"OLD-5"},
          {"OLD-6"},
          {code15},
          none,
          {"OLD-7"},
          {"OLD-8"}}},
        {"69-12-34-567890.tif", {{code20}, none}},
        {"69-12-34-567890x0A.tif", {{code20}, none}},
        {"69_12_.._66.tif", {{unsafe}, none, none, none}},
        {several + ".tif", {sorted, none}},
    };
    QStringList names;
    // Checks the pages of every file and gathers the names for the listing checks below.
    for (const auto& [name, pages] : expected) {
        names.append(name);
        EXPECT_EQ(StoredCodes(folder + name), pages) << name.toStdString();
    }
    // After sorting, the folder must hold exactly these five files, so no temporary or leftover
    // file survives; the review saw the same list, so every file was already written when it
    // opened.
    names.sort();
    EXPECT_EQ(FolderEntries(folder), names);
    EXPECT_EQ(reviewed, names);
    // The single notice names page 11, the 1-based position of the three-code sheet; no other
    // message appears, so neither the unsafe name nor the existing code15 file raises one.
    EXPECT_EQ(Dialogs().texts(), QStringList{"หน้าเหล่านี้มีหลายรหัส จึงเก็บไว้ตามรหัสแรก : 11"});
    // A finished batch empties the view and resets the page label to 0.
    EXPECT_TRUE(screen.ImageEnMView1->pages().isEmpty());
    EXPECT_EQ(screen.cxLabel_page->text(), "0");
    // For this twelve-page batch the bar ends full, at 11 of 11.
    EXPECT_EQ(screen.cxProgressBar1->maximum(), 11);
    EXPECT_EQ(screen.cxProgressBar1->value(), 11);
}

// Each case puts a failing front at page 3 of a four-page batch, after a good A1 front. Nothing is
// written, not even A1.tif from the good page 1. An existing file keeps its bytes, the four pages
// stay in the view, the screen stays enabled and no review opens.
TEST_F(LotteryCapture, AFailingPageStopsTheBatchAndLeavesEveryFileWhole) {
    const QString kStoppedAtPage3 = QStringLiteral(
        "การประมวลผลหยุดที่หน้า 3 : ยังไม่ได้จัดเก็บหน้าใดของชุดนี้ ทั้ง 4 หน้ายังอยู่ในจอ แก้ไขแล้วกด \"ประมวลผล\" อีกครั้ง : ");
    struct Case {
        const char* name;
        QByteArray code;
        QByteArray existing; // bytes of a file "<code>.tif" in the work folder before the batch
        QString message;
    };
    // B meets an existing B.tif that is not a TIFF file, and .. cannot be used as a ticket file
    // name; both reasons follow the same prefix naming page 3 of 4.
    const Case cases[] = {
        {"unreadable ticket file", "B", "not a TIFF file", kStoppedAtPage3},
        {"code naming no file", "..", "", kStoppedAtPage3 + "รหัส \"..\" ใช้เป็นชื่อไฟล์สลากไม่ได้"},
    };
    RegisterFakeReview();
    const QString folder = LotteryWorkFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty work and scans folders, so no file or sheet of the previous
        // case is counted.
        QDir(folder).removeRecursively();
        QDir(scans).removeRecursively();
        QDir().mkpath(folder);
        SaveSheets(scans, {RenderTicketFront("A1"), RenderTicketBack(), RenderTicketFront(c.code),
                           RenderTicketBack()});
        QStringList left;
        // The .. case has no existing bytes, so it writes no file and left stays empty.
        if (!c.existing.isEmpty()) {
            QFile file(folder + c.code + ".tif");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.existing);
            left.append(c.code + ".tif");
        }
        Dialogs().clear();
        Dialogs().acceptMessages();
        Tscanner_loterry_f screen;
        Activate(screen);
        screen.cxButton1->click();
        screen.cxButton4->click();

        // Exactly one message appears, and it is an error box rather than a notice.
        ASSERT_EQ(Dialogs().requests().size(), 1);
        EXPECT_EQ(Dialogs().requests().at(0).kind, DialogKind::ErrorBox);
        // Only the start is compared: for the unreadable file the reader's reason follows the
        // prefix, while for .. the expected text already holds the whole fixed reason.
        EXPECT_TRUE(Dialogs().texts().at(0).startsWith(c.message)) << Dialogs().texts().at(0).toStdString();
        EXPECT_EQ(FolderEntries(folder), left) << "a stopped batch writes no page";
        if (!c.existing.isEmpty()) {
            QFile file(folder + c.code + ".tif");
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.existing);
        }
        // The batch stays in the view, so the operator can correct it and process again.
        EXPECT_EQ(screen.ImageEnMView1->pages().count(), 4);
        EXPECT_TRUE(screen.isEnabled());
    }
    // No review screen opened in either case, because a stopped batch never reaches it.
    EXPECT_TRUE(Modals().opened().isEmpty());
}

// A batch that stopped is processed again once the operator deleted its bad pages in the view: each ticket
// file holds each of its pages once, in order, as one clean run of the remaining pages files them.
TEST_F(LotteryCapture, AStoppedBatchIsProcessedAgainAfterItsBadPagesAreDeleted) {
    struct Case {
        const char* name;
        QByteArray badCode;
        QByteArray existing; // bytes of a file "<badCode>.tif" in the work folder before the batch
        QString reason;
    };
    const Case cases[] = {
        {"code naming no file", "..", "", "รหัส \"..\" ใช้เป็นชื่อไฟล์สลากไม่ได้"},
        {"unreadable ticket file", "B", "not a TIFF file", "TIFF file"},
    };
    const QString folder = LotteryWorkFolder();
    RegisterFakeReview();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir(scans).removeRecursively();
        QDir().mkpath(folder);
        // StampedSheet marks each sheet with its index, so ExpectStoredPages can tell exactly
        // which sheet is stored on each page, not just its code.
        const QList<QImage> sheets = {
            StampedSheet(RenderTicketFront("T1"), 0),      StampedSheet(RenderTicketBack(), 1),
            StampedSheet(RenderTicketFront("T2"), 2),      StampedSheet(RenderTicketBack(), 3),
            StampedSheet(RenderTicketFront(c.badCode), 4), StampedSheet(RenderTicketBack(), 5)};
        SaveSheets(scans, sheets);
        QStringList before;
        if (!c.existing.isEmpty()) {
            // Bytes that are not a TIFF file, stored under the bad code's name for the
            // unreadable-file case.
            writeFile(folder + c.badCode + ".tif", c.existing);
            before.append(c.badCode + ".tif");
        }
        Dialogs().clear();
        Dialogs().acceptMessages();
        Tscanner_loterry_f screen;
        Activate(screen);
        QTest::mouseClick(screen.cxButton1, Qt::LeftButton);
        ASSERT_EQ(screen.ImageEnMView1->pages().count(), 6);
        QTest::mouseClick(screen.cxButton4, Qt::LeftButton);

        // The first run stops at page 5, the bad front, keeps all six pages and leaves the folder
        // as it was.
        ASSERT_EQ(Dialogs().texts().size(), 1);
        const QString stopped = "การประมวลผลหยุดที่หน้า 5 : ยังไม่ได้จัดเก็บหน้าใดของชุดนี้ ทั้ง 6 หน้ายังอยู่ในจอ "
                                "แก้ไขแล้วกด \"ประมวลผล\" อีกครั้ง : " +
                                c.reason;
        EXPECT_TRUE(Dialogs().texts().at(0).startsWith(stopped)) << Dialogs().texts().at(0).toStdString();
        EXPECT_EQ(FolderEntries(folder), before);
        EXPECT_EQ(screen.ImageEnMView1->pages().count(), 6);

        // Removing at index 4 twice deletes the bad front and then its back, which moved into
        // index 4 after the first removal, leaving four pages.
        for (int i = 0; i < 2; ++i)
            RemoveViewPage(*screen.ImageEnMView1, screen.RemovePage1, 4);
        EXPECT_EQ(screen.cxLabel_page->text(), "4");
        Dialogs().clear();
        // Counts the modals opened so far, so that mid() below looks only at what the second run
        // opens.
        const qsizetype opened = Modals().opened().size();
        Modals().expect(QStringLiteral("Tsummary_loterry_f"), [](QDialog&) { return int(mrOk); });
        QTest::mouseClick(screen.cxButton4, Qt::LeftButton);

        // The second run shows no message and opens the review exactly once.
        EXPECT_EQ(Dialogs().texts(), QStringList());
        EXPECT_EQ(Modals().opened().mid(opened), QStringList{"Tsummary_loterry_f"});
        QStringList filed = QStringList({"T1.tif", "T2.tif"}) + before;
        filed.sort();
        EXPECT_EQ(FolderEntries(folder), filed);
        // Each good ticket file holds its front and then its back, the stamped sheets in order and
        // each only once, although the first run had already read them.
        ExpectStoredPages(folder + "T1.tif", {sheets[0], sheets[1]});
        ExpectStoredPages(folder + "T2.tif", {sheets[2], sheets[3]});
        if (!c.existing.isEmpty()) {
            // The unreadable file, into which no page went, keeps its bytes.
            EXPECT_EQ(readAll(folder + c.badCode + ".tif"), c.existing);
        }
        EXPECT_TRUE(screen.ImageEnMView1->pages().isEmpty());
    }
}

// The folder the README starts the program with: what scripts/make-sample-tickets writes, and filed
// one ticket file per code after "Scan" and "ประมวลผล".
TEST_F(LotteryCapture, TheShippedSamplePagesAreScannedAndFiled) {
    // The sample folder inside the source tree named by QUORALIS_SOURCE_DIR.
    const QString samples = qEnvironmentVariable("QUORALIS_SOURCE_DIR") + "/samples/tickets";
    const QList<SampleSheet> sheets = SampleTicketSheets();
    QStringList names;
    for (const SampleSheet& sheet : sheets) {
        names.append(sheet.fileName);
        const QImage shipped(samples + "/" + sheet.fileName);
        // Each shipped image, converted to 8-bit grey, must equal what SampleTicketSheets renders
        // for it, so the shipped files and the generating code agree pixel for pixel.
        EXPECT_EQ(shipped.convertToFormat(QImage::Format_Grayscale8), sheet.image)
            << sheet.fileName.toStdString();
    }
    // The folder holds exactly these files, in name order.
    EXPECT_EQ(QDir(samples).entryList(QDir::Files, QDir::Name), names);

    // The sample folder becomes the only scan source for the screen below.
    UseScanFolders({samples});
    RegisterFakeReview();
    QStringList reviewed;
    Modals().expect(QStringLiteral("Tsummary_loterry_f"), [&](QDialog& review) {
        reviewed = ListedFiles(review);
        return int(mrOk);
    });
    Tscanner_loterry_f screen;
    Activate(screen);
    // Processing stays off until pages are scanned.
    EXPECT_FALSE(screen.cxButton4->isEnabled());
    QTest::mouseClick(screen.cxButton1, Qt::LeftButton);
    EXPECT_EQ(screen.cxLabel_page->text(), QString::number(sheets.size()));
    ASSERT_TRUE(screen.cxButton4->isEnabled());
    QTest::mouseClick(screen.cxButton4, Qt::LeftButton);

    const QStringList none;
    // The third ticket's front carries both 69-01 and 69-01-06-246810; it is filed under the full
    // code without any notice, and its file holds that front and two pages without codes.
    const QList<QPair<QString, QList<QStringList>>> expected = {
        {"69-01-05-123456.tif", {{"69-01-05-123456"}, none}},
        {"69-01-05-654321.tif", {{"69-01-05-654321"}, none}},
        {"69-01-06-246810.tif", {{"69-01", "69-01-06-246810"}, none, none}},
    };
    const QString folder = LotteryWorkFolder();
    QStringList files;
    for (const auto& [name, pages] : expected) {
        files.append(name);
        EXPECT_EQ(StoredCodes(folder + name), pages) << name.toStdString();
    }
    // The work folder holds just the three files, and the review saw all of them.
    EXPECT_EQ(FolderEntries(folder), files);
    EXPECT_EQ(reviewed, files);
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    // Scanning leaves the sample folder as it was.
    EXPECT_EQ(QDir(samples).entryList(QDir::Files, QDir::Name), names);
}

// With one page the bar ends at 1 of 1; cxButton3 then keeps the maximum but brings the value
// below it.
TEST_F(LotteryCapture, AOnePageBatchEndsWithTheBarFullAndClearEmptiesIt) {
    SaveSheets(scans, {RenderTicketFront("69-01-05-123456")});
    RegisterFakeReview();
    Modals().expect(QStringLiteral("Tsummary_loterry_f"), [](QDialog&) { return int(mrOk); });
    Tscanner_loterry_f screen;
    Activate(screen);
    screen.cxButton1->click();
    screen.cxButton4->click();
    EXPECT_EQ(screen.cxProgressBar1->maximum(), 1);
    EXPECT_EQ(screen.cxProgressBar1->value(), 1);
    screen.cxButton3->click();
    EXPECT_EQ(screen.cxProgressBar1->maximum(), 1);
    EXPECT_LT(screen.cxProgressBar1->value(), 1);
}

// Pages loaded through "Load จากภายนอก (bmp)": a file with a page that cannot be decoded is refused whole
// with the file and the page named; a processing error at a loaded page names its file.
TEST_F(LotteryCapture, LoadedFilesAreDecodedFirstAndNamedWhenAPageStopsTheBatch) {
    // A three-page file whose second page, index 1, gets damaged JPEG data, so the refusal names
    // page 2, counted from 1.
    const QString damaged = TestHome() + "/damaged.tif";
    WritePageFile(damaged, MakePage(QImage::Format_RGB888, 400, 300));
    for (int i = 1; i < 3; ++i)
        InsertPageFilePage(damaged, i, MakePage(QImage::Format_RGB888, 400, 300));
    DamageJpegData(damaged, 1);
    const QString broken = TestHome() + "/broken.png";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds only a PNG signature and some text, so page 1 cannot be decoded.
    file.write("\x89PNG but nothing after it");
    file.close();
    const QString tickets = TestHome() + "/tickets.tif";
    WritePageFile(tickets, Scanned(RenderTicketFront("A1")));
    // Two ticket fronts, A1 and B, used after the refusals; B will meet the unreadable B.tif
    // written below.
    InsertPageFilePage(tickets, 1, Scanned(RenderTicketFront("B")));

    Tscanner_loterry_f screen;
    Activate(screen);
    // Queues the answer that picks path in the open dialog, then triggers Load1, which runs that
    // dialog modally.
    const auto load = [&](const QString& path) {
        Modals().expect("QFileDialog", [path](QDialog& open) {
            dynamic_cast<QFileDialog&>(open).selectFile(path);
            return int(QDialog::Accepted);
        });
        screen.Load1->trigger();
    };
    struct Case {
        QString file;
        QString message;
    };
    // startsWith is used because the reader's own reason can follow the text given here.
    const Case refused[] = {
        {damaged, "หน้า 2 ของไฟล์ " + damaged + " เสียหาย อ่านไม่ได้ จึงไม่โหลดไฟล์นี้ : TIFF file " + damaged +
                      ": damaged JPEG data"},
        {broken, "หน้า 1 ของไฟล์ " + broken + " เสียหาย อ่านไม่ได้ จึงไม่โหลดไฟล์นี้ : "},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.file.toStdString());
        Dialogs().clear();
        Dialogs().acceptMessages();
        load(c.file);
        ASSERT_EQ(Dialogs().requests().size(), 1);
        EXPECT_EQ(Dialogs().requests().at(0).kind, DialogKind::ErrorBox);
        EXPECT_TRUE(Dialogs().texts().at(0).startsWith(c.message)) << Dialogs().texts().at(0).toStdString();
        // A refused file adds no page, not even its readable ones, and processing stays off.
        EXPECT_TRUE(screen.ImageEnMView1->pages().isEmpty());
        EXPECT_FALSE(screen.cxButton4->isEnabled());
    }

    const QString folder = LotteryWorkFolder();
    QDir().mkpath(folder);
    QFile unreadable(folder + "B.tif");
    ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
    unreadable.write("not a TIFF file");
    unreadable.close();
    Dialogs().clear();
    load(tickets);
    ASSERT_EQ(screen.ImageEnMView1->pages().count(), 2);
    screen.cxButton4->click();
    ASSERT_EQ(Dialogs().texts().size(), 1);
    // A stop at a loaded page names, in parentheses after the page number, the file that page came
    // from.
    EXPECT_TRUE(Dialogs().texts().at(0).startsWith("การประมวลผลหยุดที่หน้า 2 (จากไฟล์ " + tickets + ") : "))
        << Dialogs().texts().at(0).toStdString();
}

// No sheets are saved here. Scanning still enables processing and the cxButton6 and cxButton7
// buttons, but processing then only shows No Image ! and never creates the work folder.
TEST_F(LotteryCapture, ProcessingAnEmptyViewWritesNothing) {
    Dialogs().acceptMessages();
    Tscanner_loterry_f screen;
    EXPECT_FALSE(screen.cxButton4->isEnabled());
    Activate(screen);
    screen.cxButton1->click();
    ASSERT_TRUE(screen.cxButton4->isEnabled());
    EXPECT_TRUE(screen.cxButton6->isEnabled());
    EXPECT_TRUE(screen.cxButton7->isEnabled());
    screen.cxButton4->click();
    EXPECT_EQ(Dialogs().texts(), QStringList{"No Image !"});
    EXPECT_FALSE(QDir(LotteryWorkFolder()).exists());
}

// The source remembered in Quoralis.ini under scanner_menu_f / ComboBox1_Text is chosen again
// while it is still listed; otherwise the first listed source is chosen, and after the screen is
// gone the ini holds that choice.
TEST_F(LotteryCapture, TheRememberedSourceIsSelectedAgain) {
    const QString first = TestHome() + "/first";
    const QString second = TestHome() + "/second";
    const QString gone = TestHome() + "/gone";
    SaveSheets(second, {RenderTicketBack()});
    QDir().mkpath(first);
    struct Case {
        QString remembered;
        QStringList folders;
        QStringList items;
        QString current;
        int scanned;
        QStringList messages;
    };
    // Worked rows: with nothing remembered, first is picked. With second remembered, it is picked
    // and its one sheet scanned, and the repeated first is listed once. The bare name gone matches
    // no listed path, so the only folder, second, is picked. With no folders the combo is empty
    // and the no-source message shows. A listed folder that does not exist is picked, but scanning
    // fails.
    const Case cases[] = {
        {"", {first, second}, {first, second}, first, 0, {}},
        {second, {first, second, first}, {first, second}, second, 1, {}},
        {"gone", {second}, {second}, second, 1, {}},
        {first, {}, {}, "", 0, {kNoSourceMessage}},
        {gone, {gone}, {gone}, gone, 0, {"สแกนไม่สำเร็จ : The scan folder " + gone + " does not exist"}},
    };
    Dialogs().acceptMessages();
    // The ini file from which the screen reads its remembered source; the test writes it before
    // each screen and reads it afterwards.
    IniFile ini(AppConfigFile("Quoralis.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered.toStdString());
        ini.writeString("scanner_menu_f", "ComboBox1_Text", c.remembered);
        UseScanFolders(c.folders);
        Dialogs().clear();
        {
            // The screen lives only in this block, so the ini check below runs after it has been
            // destroyed.
            Tscanner_loterry_f screen;
            Activate(screen);
            EXPECT_EQ(Items(*screen.ComboBox1), c.items);
            EXPECT_EQ(screen.ComboBox1->currentText(), c.current);
            screen.cxButton1->click();
            EXPECT_EQ(screen.ImageEnMView1->pages().count(), c.scanned);
            EXPECT_EQ(Dialogs().texts(), c.messages);
            // Processing is enabled exactly when scanning raised no message.
            EXPECT_EQ(screen.cxButton4->isEnabled(), c.messages.isEmpty());
        }
        // The ini ends up holding the current source, which is empty when nothing was listed.
        EXPECT_EQ(ini.readString("scanner_menu_f", "ComboBox1_Text"), c.current);
    }
}

TEST_F(LotteryCapture, PageToolsLayoutAndDoubleClick) {
    // Small pages told apart by their grey; a dark corner shows the turns.
    const auto sheet = [&](const QString& name, int grey) {
        // Sixty by forty pages, each told apart by the grey at its centre, with a 5 by 5 black
        // square at the top left that shows flips and turns.
        QImage image(60, 40, QImage::Format_Grayscale8);
        image.fill(QColor(grey, grey, grey));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        const QString path = TestHome() + "/" + name;
        EXPECT_TRUE(image.save(path));
        return path;
    };
    // Greys 100, 150 and 200 identify a, b and c in greys() below.
    const QString a = sheet("a.png", 100), b = sheet("b.png", 150), c = sheet("c.png", 200);
    Tscanner_loterry_f screen;
    screen.resize(1000, 700);
    Activate(screen);
    PageList& pages = screen.ImageEnMView1->pages();
    const auto greys = [&] {
        QList<int> values;
        for (int i = 0; i < pages.count(); ++i) {
            const QImage p = pages.page(i).pixels;
            values.append(qGray(p.pixel(p.width() / 2, p.height() / 2)));
        }
        return values;
    };
    const auto load = [&](const QString& file) {
        Modals().expect("QFileDialog", [file](QDialog& open) {
            EXPECT_EQ(open.objectName(), "JvOpenDialog1");
            dynamic_cast<QFileDialog&>(open).selectFile(file);
            return int(QDialog::Accepted);
        });
        screen.Load1->trigger();
    };
    const int width = screen.ImageEnMView1->width();
    // Before any page is loaded the view is in one-column mode: fstype_page is 1 and the
    // thumbnails are as wide as the view minus 28.
    EXPECT_EQ(screen.fstype_page, 1);
    EXPECT_EQ(screen.ImageEnMView1->thumbWidth(), width - 28);
    load(a);
    load(b);
    pages.setCurrent(0);
    // a and b were appended; with page 0 current, c lands in front of it, giving 200, 100, 150. By
    // now the view shows a three-column grid with 450-pixel-high thumbnails and fstype_page 2.
    load(c);
    EXPECT_EQ(greys(), (QList<int>{200, 100, 150}));
    EXPECT_EQ(screen.cxLabel_page->text(), "3");
    EXPECT_TRUE(screen.cxButton4->isEnabled());
    EXPECT_EQ(screen.fstype_page, 2);
    EXPECT_EQ(screen.ImageEnMView1->gridWidth(), 3);
    EXPECT_EQ(screen.ImageEnMView1->thumbHeight(), 450);

    pages.setCurrent(2);
    // With index 2 current, this trigger is expected to turn 200, 100, 150 into 150, 200, 100.
    screen.N1->trigger();
    EXPECT_EQ(greys(), (QList<int>{150, 200, 100}));
    pages.setCurrent(2);
    // With index 2 current again, 150, 200, 100 is expected to become 150, 100, 200: the current
    // page swaps with the one before it.
    screen.N11->trigger();
    EXPECT_EQ(greys(), (QList<int>{150, 100, 200}));
    pages.setCurrent(0);
    // The check looks for the black square at (59, 39), the corner opposite its start on the 60 by
    // 40 page.
    screen.iff1->trigger();
    EXPECT_EQ(qGray(pages.page(0).pixels.pixel(59, 39)), 0);
    // The next trigger is expected to leave page 0 at 40 by 60, with width and height swapped.
    screen.N901->trigger();
    EXPECT_EQ(pages.pageSize(0), QSize(40, 60));
    pages.setCurrent(1);
    // Removing index 1 drops the grey-100 page, and the page label follows to 2.
    screen.RemovePage1->trigger();
    EXPECT_EQ(greys(), (QList<int>{150, 200}));
    EXPECT_EQ(screen.cxLabel_page->text(), "2");

    // Five columns leave thumbnails 250 pixels high, against 450 with three columns.
    screen.cxSpinEdit1->setValue(5);
    EXPECT_EQ(screen.ImageEnMView1->gridWidth(), 5);
    EXPECT_EQ(screen.ImageEnMView1->thumbHeight(), 250);
    QWidget* viewport = screen.ImageEnMView1->viewport();
    // A double-click on thumbnail 1 switches to one column, sets the spin to 1 and makes that page
    // current; a second double-click brings the spin back to 3 and keeps page 1 current.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, screen.ImageEnMView1->thumbnailRect(1).center());
    EXPECT_EQ(screen.cxSpinEdit1->value(), 1);
    EXPECT_EQ(screen.ImageEnMView1->gridWidth(), 1);
    EXPECT_EQ(screen.ImageEnMView1->thumbWidth(), width - 28);
    EXPECT_EQ(pages.current(), 1);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, screen.ImageEnMView1->thumbnailRect(1).center());
    EXPECT_EQ(screen.cxSpinEdit1->value(), 3);
    EXPECT_EQ(pages.current(), 1);

    // cxButton3 empties the view and turns processing off.
    screen.cxButton3->click();
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_FALSE(screen.cxButton4->isEnabled());
}

// Created through the screen registry with a Tzev_menu_f parent, the screen opens frameless at (0,
// 0), 1100 by 737, finds the IeVision plugin, and neither shows a message nor calls the program
// end handler.
TEST_F(LotteryCapture, OpensFramelessAtTheTopLeftBesideTheMainForm) {
    RegisterCaptureScreens();
    int ended = 0;
    // Counts calls to the program end handler; this test expects none.
    SetProgramEndHandler([&](int) { ++ended; });
    Tzev_menu_f menu;
    menu.resize(1200, 800);
    const auto screen = CreateScreen("Tscanner_loterry_f", &menu);
    ASSERT_TRUE(dynamic_cast<Tscanner_loterry_f*>(screen.get()));
    EXPECT_TRUE(screen->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(screen->pos(), QPoint(0, 0));
    EXPECT_EQ(screen->size(), QSize(1100, 737));
    EXPECT_TRUE(IeVisionPlugin::instance().isAvailable());
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_EQ(ended, 0);
}

// With AppFolder pointing at a missing folder and the plugin unloaded, building the screen shows
// one message about the missing plugin and calls the program end handler once with code 0. The
// frameless flag and the fstype_page of 1 seen in the other tests are not set.
TEST_F(LotteryCapture, WithoutThePluginTheProgramEnds) {
    AppFolder = TestHome() + "/nowhere/";
    IeVisionPlugin::instance().unload();
    QList<int> ended;
    SetProgramEndHandler([&](int code) { ended.append(code); });
    Dialogs().acceptMessages();
    Tscanner_loterry_f screen;
    EXPECT_EQ(Dialogs().texts(),
              QStringList{"This application requires the ievision.dll plugin. Please download "
                          "it from https://quoralis.example/ievision"});
    EXPECT_EQ(ended, QList<int>{0});
    EXPECT_FALSE(screen.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(screen.fstype_page, 0);
}

#include "test_scanner_loterry.moc"
