/*
 * Tests for the Tsummary_loterry_f review screen, run against work folders of multi-page TIFF
 * files built by FreshWorkFolder. Each test either constructs the screen itself and drives
 * FormShow and Timer1Timer by hand, or uses OpenReview. It then checks the listed entries, the
 * page-count labels, the dialogs captured by Dialogs() and the files left on disk. Dialog answers
 * are queued on the recorder before the action that raises the dialog is triggered.
 */
#include "capture/register_screens.h"
#include "capture/summary_loterry_u.h"
#include "capture/ticket_filing.h"
#include "platform/imaging/thumbnail_layout.h"
#include "platform/os/clock.h"
#include "platform/ui/modal_screens.h"
#include "review_files.h"
#include "review_screen.h"
#include "tests/support/dialog_recorder.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Files = QList<std::pair<QString, QList<int>>>;

// Expected warning when a merge is started with two or more rows selected but row 0 is not among
// them.
const QString kNoMergeTarget = QStringLiteral("ต้องเลือกรายการแรกด้วย ไฟล์ที่เลือกจะรวมเข้าไฟล์ของรายการแรก !");

// The fixture fixes the clock so that date fields derived from "now" compare exactly. Teardown
// resets the clock and clears the screen registry so that one test's registrations and time do not
// leak into the next.
class ReviewScreen : public testing::Test {
protected:
    void SetUp() override {
        SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30)); });
    }
    void TearDown() override {
        SetClock({});
        ClearScreenRegistry();
    }
};

// The edit's minimum date stands for "no date", so it maps to a null QDate. Cases without a date
// can then compare against QDate().
QDate ShownDate(const QWidget& screen) {
    const auto* edit = Part<QDateEdit>(screen, "date_show");
    return edit->date() == edit->minimumDate() ? QDate() : edit->date();
}

// The five ticket fields the screen shows for the current entry. The defaulted == lets a case
// check them all in one comparison.
struct ShownFields {
    QString number, draw, set, type;
    QDate date;
    bool operator==(const ShownFields&) const = default;
};

ShownFields Shown(const QWidget& screen) {
    return {Text(screen, "loterry_number"), Text(screen, "installment"), Text(screen, "set_no"),
            Part<LookupBox>(screen, "visit_type")->editValue(), ShownDate(screen)};
}

} // namespace

// In "old files go", *_old.tif files are already gone right after construction, in any letter
// case. notes.txt stays on disk but is never listed. Entries sort as "a","b" with one ".tif"
// stripped, so "a.tif.tif" becomes "a". The total is 3 (1+2), and 2 pages are shown because row 0
// ("a") becomes current.
TEST_F(ReviewScreen, EntriesAndPageTotals) {
    struct Case {
        const char* label;
        Files files;
        QStringList extra; // files that are no page files, or "*_old.tif"
        int fileList;      // FileListBox1 at creation
        QStringList entries;
        QString total, shownPages;
        QStringList left;
    };
    const Case cases[] = {
        {"two files",
         {{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}},
         {},
         2,
         {"A", "B"},
         "5",
         "2",
         {"A.tif", "B.tif"}},
        {"old files go",
         {{"b.TIF", {1}}, {"a.tif.tif", {2, 3}}, {"x_old.tif", {4}}, {"Y_OLD.TIF", {5}}},
         {"notes.txt"},
         2,
         {"a", "b"},
         "3",
         "2",
         {"a.tif.tif", "b.TIF", "notes.txt"}},
        {"empty", {}, {"notes.txt"}, 0, {}, "0", "0", {"notes.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = FreshWorkFolder(c.files);
        for (const QString& name : c.extra)
            QFile(folder + name).open(QIODevice::WriteOnly);

        Tsummary_loterry_f screen;
        const auto* fileList = screen.findChild<QAbstractItemView*>("FileListBox1");
        ASSERT_NE(fileList, nullptr);
        EXPECT_EQ(fileList->model()->rowCount(), c.fileList);
        // The file list exists and is counted at construction but stays hidden.
        EXPECT_FALSE(fileList->isVisibleTo(&screen));
        EXPECT_FALSE(screen.Timer1->isActive());
        // The clean-up of old files happens in the constructor, before FormShow is ever called.
        EXPECT_EQ(FolderEntries(folder), c.left);

        screen.FormShow();
        EXPECT_TRUE(screen.Timer1->isActive());
        EXPECT_EQ(screen.Timer1->interval(), 500);
        // The timer's tick is called directly instead of waiting 500 ms. It fills the list and
        // stops the timer, so the list is built once per show.
        screen.Timer1Timer();
        EXPECT_FALSE(screen.Timer1->isActive());
        EXPECT_EQ(Entries(screen), c.entries);
        EXPECT_EQ(Text(screen, "Lb_all_page"), c.total);
        EXPECT_EQ(Text(screen, "cxLabel_page"), c.shownPages);
        // An empty list leaves no current row (-1) and zero pages shown.
        EXPECT_EQ(Part<QListWidget>(screen, "ListBox1")->currentRow(), c.entries.isEmpty() ? -1 : 0);
        EXPECT_EQ(screen.ImageEnMView1->pages().count(), c.shownPages.toInt());
    }
}

// show() goes through the same FormShow path. The list is still empty right after showing and
// fills only once the timer fires, within the 2 s wait.
TEST_F(ReviewScreen, TimerFillsTheListHalfASecondAfterShowing) {
    FreshWorkFolder({{"A.tif", {1, 2}}});
    Tsummary_loterry_f screen;
    screen.show();
    EXPECT_TRUE(Entries(screen).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Entries(screen).isEmpty(); }, 2000));
    EXPECT_EQ(Entries(screen), QStringList{"A"});
}

// The expectations show fields taken from fixed character positions in the entry name. For
// "69-12-34-567890", positions 9–14 give "567890", 3–4 give "12" and 6–7 give "34". The underscore
// name yields "_14122", "ar" and "od" by the same slicing. The 11-character name gets blank fields
// but type "00" and today's date. "nobarcode" gets nothing at all.
TEST_F(ReviewScreen, TicketFieldsOfTheCurrentEntry) {
    struct Case {
        QString entry;
        ShownFields fields;
    };
    const QDate today(2026, 12, 14);
    const Case cases[] = {
        {"69-12-34-567890", {"567890", "12", "34", "00", today}},
        {"69-12-34-56", {"", "", "", "00", today}},
        {"nobarcode", {"", "", "", "", QDate()}},
        {"nobarcode_14122026_103000", {"_14122", "ar", "od", "00", today}},
    };
    Files files;
    for (const Case& c : cases)
        files.append({c.entry + ".tif", {1}});
    FreshWorkFolder(files);
    auto screen = OpenReview();
    const QStringList entries = Entries(*screen);
    // Rows are visited out of order and row 2 twice. Each selection must therefore replace every
    // field rather than keep values from the previous entry.
    for (int row : {1, 0, 2, 3, 2}) {
        SelectRows(*screen, {row});
        // The list is sorted, not in case order, so each row is matched back to its case by name.
        const Case& c = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const Case& k) { return k.entry == entries[row]; });
        EXPECT_EQ(Shown(*screen), c.fields) << c.entry.toStdString();
        EXPECT_TRUE(Part<QListWidget>(*screen, "ListBox1")->isEnabled());
    }
}

// N2 asks once, in a custom Yes/Cancel dialog. Yes deletes B's file and its entry, and Cancel
// keeps both. If the file is already gone, the error text carries the ENOENT code and the entry
// stays listed. In every case the labels remain 5 (2+3) and 3 (B's pages).
TEST_F(ReviewScreen, DeleteAsksAndRemovesTheEntryOnly) {
    struct Case {
        int answer;
        bool vanished; // the file went before the answer
        QStringList messages, entries, left;
    };
    const QString failed = QStringLiteral("B ลบไฟล์ไม่สำเร็จ ข้อผิดพลาด : %1").arg(ENOENT);
    const Case cases[] = {
        {mrYes, false, {}, {"A"}, {"A.tif"}},
        {mrCancel, false, {}, {"A", "B"}, {"A.tif", "B.tif"}},
        {mrYes, true, {failed}, {"A", "B"}, {"A.tif"}},
    };
    for (const Case& c : cases) {
        const QString folder = FreshWorkFolder({{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}});
        auto screen = OpenReview();
        SelectRows(*screen, {1});
        if (c.vanished)
            QFile::remove(folder + "B.tif");
        // Opening the screen may record dialogs, so the log is cleared before the action under
        // test.
        Dialogs().clear();
        Dialogs().acceptMessages();
        Dialogs().answer(c.answer);
        Trigger(*screen, "N2");
        ASSERT_EQ(Dialogs().requests().size(), 1 + c.messages.size());
        EXPECT_EQ(Dialogs().requests()[0].text, "ยืนยันการลบ ! ");
        EXPECT_EQ(Dialogs().requests()[0].type, MsgDlgType::Custom);
        EXPECT_EQ(Dialogs().requests()[0].buttons, mbYes | mbCancel);
        EXPECT_EQ(Dialogs().texts().mid(1), c.messages);
        EXPECT_EQ(Entries(*screen), c.entries);
        EXPECT_EQ(FolderEntries(folder), c.left);
        EXPECT_EQ(Text(*screen, "Lb_all_page"), "5");
        EXPECT_EQ(Text(*screen, "cxLabel_page"), "3");
    }
}

// Merging folds the selected entries into entry 0's file. The other entries' pages go in front of
// entry 0's pages in descending row order, d then c. Selection order does not matter: {3,0,2}
// gives the same file as {0,2,3}. Merged files are removed and unselected ones are left in place.
// A single selected entry is confirmed and rebuilt but changes no file.
TEST_F(ReviewScreen, MergeOrdersAndRefusals) {
    struct Case {
        const char* label;
        QList<int> selected;
        QList<int> answers;
        QStringList messages;
        bool rebuilt;
        QHash<QString, QList<int>> files; // afterwards
    };
    // Entries: 0 "a" = t1,t2; 1 "b" = x1; 2 "c" = a1,a2; 3 "d" = b1.
    const QHash<QString, QList<int>> untouched = {
        {"a.tif", {1, 2}}, {"b.tif", {31}}, {"c.tif", {11, 12}}, {"d.tif", {21}}};
    const Case cases[] = {
        {"0, 2, 3",
         {0, 2, 3},
         {mrOk},
         {"Confirm รวมไฟล์ !"},
         true,
         {{"a.tif", {21, 11, 12, 1, 2}}, {"b.tif", {31}}}},
        {"current 3",
         {3, 0, 2},
         {mrOk},
         {"Confirm รวมไฟล์ !"},
         true,
         {{"a.tif", {21, 11, 12, 1, 2}}, {"b.tif", {31}}}},
        {"0 and 2",
         {0, 2},
         {mrOk},
         {"Confirm รวมไฟล์ !"},
         true,
         {{"a.tif", {11, 12, 1, 2}}, {"b.tif", {31}}, {"d.tif", {21}}}},
        {"cancel", {0, 2, 3}, {mrCancel}, {"Confirm รวมไฟล์ !"}, false, untouched},
        {"entry 0 not selected", {2, 3}, {}, {kNoMergeTarget}, false, untouched},
        {"one entry", {2}, {mrOk}, {"Confirm รวมไฟล์ !"}, true, untouched},
        {"no current entry", {}, {}, {"ไม่พบข้อมูล !"}, false, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder =
            FreshWorkFolder({{"a.tif", {1, 2}}, {"b.tif", {31}}, {"c.tif", {11, 12}}, {"d.tif", {21}}});
        auto screen = OpenReview();
        auto* list = Part<QListWidget>(*screen, "ListBox1");
        SelectRows(*screen, c.selected);
        // Selecting nothing also clears the current row, which gives the "not found" message
        // instead of a merge.
        if (c.selected.isEmpty())
            list->setCurrentRow(-1);
        Dialogs().clear();
        Dialogs().acceptMessages();
        for (int answer : c.answers)
            Dialogs().answer(answer);

        Trigger(*screen, "N3");

        EXPECT_EQ(Dialogs().texts(), c.messages);
        // Every message dialog from the merge path is a Warning with OK and Cancel.
        for (const DialogRequest& box : Dialogs().requests()) {
            if (box.kind == DialogKind::MessageDlg) {
                EXPECT_EQ(box.type, MsgDlgType::Warning);
                EXPECT_EQ(box.buttons, mbOK | mbCancel);
            }
        }
        EXPECT_EQ(screen->Timer1->isActive(), c.rebuilt);
        QHash<QString, QList<int>> files;
        for (const QString& name : FolderEntries(folder))
            files.insert(name, PageLabels(folder + name));
        EXPECT_EQ(files, c.files);
        // Once the confirmation has been shown, both labels read 0, even after Cancel. Refusals
        // keep the opening total of 6 (2+1+2+1) and the 2 pages of entry "a".
        const bool asked = c.messages.first().startsWith("Confirm");
        EXPECT_EQ(Text(*screen, "Lb_all_page"), asked ? "0" : "6");
        EXPECT_EQ(Text(*screen, "cxLabel_page"), asked ? "0" : "2");
        // A rebuild restarts Timer1. Running one tick should list the base names of the files that
        // remain, sorted.
        if (c.rebuilt) {
            screen->Timer1Timer();
            QStringList entries;
            for (const QString& name : c.files.keys())
                entries.append(name.chopped(4));
            entries.sort();
            EXPECT_EQ(Entries(*screen), entries);
        }
    }
}

// An empty folder also ends in the "not found" message, not the merge confirmation.
TEST_F(ReviewScreen, MergeOfAnEmptyListFindsNoData) {
    FreshWorkFolder();
    auto screen = OpenReview();
    Dialogs().acceptMessages();
    Trigger(*screen, "N3");
    EXPECT_EQ(Dialogs().texts(), QStringList{"ไม่พบข้อมูล !"});
}

// A damaged and an empty file among readable ones: every file is listed, one message names the two
// with their errors, choosing one shows its error again, and the total counts the readable pages.
TEST_F(ReviewScreen, UnreadableTicketFilesAreListedWithTheReadableOnes) {
    const QString folder = FreshWorkFolder({{"A.tif", {1, 2}}, {"C.tif", {3}}, {"E.tif", {4, 5}}});
    // B holds bytes that are not a TIFF and D is zero-length. Both must still appear as entries.
    QFile bad(folder + "B.tif");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a tiff");
    bad.close();
    QFile empty(folder + "D.tif");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    Dialogs().acceptMessages();
    auto screen = OpenReview();
    EXPECT_EQ(Entries(*screen), QStringList({"A", "B", "C", "D", "E"}));
    // Only readable pages count: A2 + C1 + E2 = 5. A's 2 pages are shown as row 0.
    EXPECT_EQ(Text(*screen, "Lb_all_page"), "5");
    EXPECT_EQ(Text(*screen, "cxLabel_page"), "2");
    // Both unreadable files are reported together in a single message when the screen opens.
    ASSERT_EQ(Dialogs().requests().size(), 1);
    const QString message = Dialogs().texts().first();
    EXPECT_TRUE(message.startsWith("อ่านไฟล์เหล่านี้ไม่ได้ :\nB.tif : ")) << message.toStdString();
    EXPECT_TRUE(message.contains("\nD.tif : ")) << message.toStdString();
    EXPECT_FALSE(message.contains("A.tif") || message.contains("C.tif") || message.contains("E.tif"));

    Dialogs().clear();
    // Choosing B raises an error box naming B again and shows no pages. Choosing E afterwards
    // shows its 2 pages, and the list stays usable.
    SelectRows(*screen, {1});
    ASSERT_EQ(Dialogs().requests().size(), 1);
    EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
    EXPECT_TRUE(Dialogs().texts()[0].contains("B.tif")) << Dialogs().texts()[0].toStdString();
    EXPECT_EQ(Text(*screen, "cxLabel_page"), "0");
    SelectRows(*screen, {4});
    EXPECT_EQ(Text(*screen, "cxLabel_page"), "2");
    EXPECT_TRUE(Part<QListWidget>(*screen, "ListBox1")->isEnabled());
}

// The spin box sets the grid's column count. Thumbnail size must match GridThumbnailLayout for the
// view's current width. A double-click switches to one column on the current page and records it
// in ishow_Index. A second double-click returns to 3 columns, not to the 5 set before.
TEST_F(ReviewScreen, ThumbnailLayoutAndDoubleClick) {
    FreshWorkFolder({{"A.tif", {1, 2, 3, 4}}});
    Tsummary_loterry_f screen;
    screen.show();
    screen.Timer1Timer();
    MultiPageView* view = Part<MultiPageView>(screen, "ImageEnMView1");
    auto* grid = Part<QSpinBox>(screen, "cxSpinEdit1");
    const auto expect = [&](int columns) {
        const auto layout = GridThumbnailLayout(view->width(), false, columns);
        EXPECT_EQ(view->gridWidth(), layout->columns);
        EXPECT_EQ(view->thumbWidth(), layout->width);
        EXPECT_EQ(view->thumbHeight(), layout->height);
    };
    EXPECT_EQ(grid->value(), 3);
    expect(3);
    grid->setValue(5);
    expect(5);
    view->pages().setCurrent(2);
    screen.ImageEnMView1DblClick();
    EXPECT_EQ(grid->value(), 1);
    expect(1);
    EXPECT_EQ(screen.ishow_Index, 2);
    EXPECT_EQ(view->pages().current(), 2);
    screen.ImageEnMView1DblClick();
    EXPECT_EQ(grid->value(), 3);
    expect(3);
}

// Creating the screen by its registered name inside a 1300x800 parent places it at the origin at
// 1200x737. Registering the capture screens also registers Trename_f. The Excel-export button
// starts disabled.
TEST_F(ReviewScreen, OpensBelowTheMainFormAndIsRegistered) {
    FreshWorkFolder({{"A.tif", {1}}});
    RegisterCaptureScreens();
    QWidget main;
    main.resize(1300, 800);
    auto screen = CreateScreen("Tsummary_loterry_f", &main);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pos(), QPoint(0, 0));
    EXPECT_EQ(screen->size(), QSize(1200, 737));
    EXPECT_EQ(screen->findChild<QAbstractItemView*>("FileListBox1")->model()->rowCount(), 1);
    EXPECT_TRUE(IsScreenRegistered("Trename_f"));
    auto* tabs = Part<QTabWidget>(*screen, "cxPageControl1");
    EXPECT_EQ(tabs->tabText(0), "  แสดงรายละเอียด  ");
    EXPECT_EQ(tabs->tabText(1), "  ส่งออก Excel  ");
    EXPECT_FALSE(Part<QPushButton>(*screen, "cxButton3")->isEnabled());
}
