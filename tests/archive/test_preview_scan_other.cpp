/*
 * Drives the screen that lists other scanned documents and shows their PDFs, against a database
 * filled by OtherDocumentsTest. OtherViewerTest adds four documents to zev_other and shows a fresh
 * screen for each test. Its helpers set the filters with signals blocked and then run one search,
 * read the found other_id values from the screen's dataset, and view a row by moving the dataset
 * cursor and calling the double-click handler directly. OtherViewerEvents reaches the same
 * handlers through mouse clicks, key presses and context menus instead. Dialogs() and Modals()
 * script and record message boxes and modal dialogs, and RecordedShell catches the folder that a
 * save opens.
 */
#include "archive/preview_scan_other_u.h"
#include "core/monthly_tables.h"
#include "core/screen_names.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/pdf_view.h"
#include "platform/imaging/pdf_writer.h"
#include "platform/ui/data_grid.h"
#include "tests/archive/other_documents_fixture.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/platform/imaging/stored_page_files.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/queued_input.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "tests/support/widget_parts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTest>
#include <QThread>

namespace {

// Month table that every stored page row below goes into; tests read it back through storedPdf and
// plain selects, and one test empties it between cases.
const QString January = QStringLiteral("zev_other_2024_01");
// Jan31 is the screen's today in these tests: the screen opens listing 51 and 52, the documents
// whose input or update date is Jan31.
const QDate Jan31(2024, 1, 31);
const QDate Jan5(2024, 1, 5);

// 250 x 100 pixels at 200 dpi are 90 x 36 points; 101 x 300 are 36.36 x 108.
const QList<StoredPage> ThreePages = {{QSize(250, 100), 40}, {QSize(101, 300), 120}, {QSize(250, 100), 200}};

// A shell whose xdg-open writes what it was asked to open into a file, for as long as it lives.
class RecordedShell {
public:
    // PATH is saved before it is changed so the destructor can restore it exactly. The script
    // writes its first argument, with no newline, to m_record, and prepending bin makes it found
    // before any other xdg-open.
    RecordedShell() : m_path(qgetenv("PATH")) {
        const QString bin = TestHome() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        writeFile(bin + "/xdg-open",
                  "#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(m_record) + "\"\n");
        // The script needs the owner execute bit, or the shell cannot run it and opened() only
        // times out.
        QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ":" + m_path);
    }
    // Copying is deleted so PATH is restored by exactly one destructor.
    ~RecordedShell() { qputenv("PATH", m_path); }
    RecordedShell(const RecordedShell&) = delete;
    RecordedShell& operator=(const RecordedShell&) = delete;

    // What was opened, waiting a little for the shell to run.
    QString opened() const {
        // Polls every 10 ms, for up to 5000 ms, until the record file exists, then waits 50 ms
        // more because the file can exist before printf has finished writing into it.
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(m_record) && clock.elapsed() < 5000)
            QThread::msleep(10);
        QThread::msleep(50);
        return QString::fromUtf8(readAll(m_record));
    }

private:
    QByteArray m_path;
    // Declared after m_path, but still initialized before the constructor body runs, so the script
    // can embed this path.
    QString m_record = TestHome() + QStringLiteral("/opened.txt");
};

class OtherViewerTest : public OtherDocumentsTest {
protected:
    // Four documents: 51 and 54 have type 1, 52 type 2 and 53 type 3. 51 is input on Jan31 with
    // the 1001 that its history line carries, 52 is input on January 10 and updated on Jan31, and
    // 53 and 54 are input on Jan5. The titles hold a % and a /, and the ids hold - and _, so the
    // filters and file names can be tested on them.
    void SetUp() override {
        OtherDocumentsTest::SetUp();
        addDocument(51, QStringLiteral("ใบเสร็จ ร้าน ก"), "1", "A-100", Jan31, QDate(), "1001");
        addDocument(52, QStringLiteral("ใบสั่งซื้อ 100%"), "2", "B_200", QDate(2024, 1, 10), Jan31);
        addDocument(53, QStringLiteral("รายงาน"), "3", "C-300", Jan5);
        addDocument(54, QStringLiteral("1/2564"), "1", "D-400", Jan5);
        // The screen is built after the rows exist, so its first search already finds today's
        // documents.
        screen = std::make_unique<Tpreview_scan_other_f>();
        screen->show();
    }
    void TearDown() override {
        // The screen is destroyed before the base fixture is torn down.
        screen.reset();
        OtherDocumentsTest::TearDown();
    }

    // Reads other_id through the dataset in its row order, so the result keeps the search's order;
    // if the field is not found, the list is empty rather than failing.
    QStringList listed() {
        QStringList ids;
        ClientDataSet& found = screen->zev_other_cds;
        const int field = IndexOfField(found.FieldDefinitions(), QStringLiteral("other_id"));
        for (int row = 0; field >= 0 && row < found.RecordCount(); ++row)
            ids.append(found.ValueAt(row, field).toString());
        return ids;
    }

    // Blocking the three editors' signals keeps each assignment from starting a search of its own,
    // so exactly one search runs, through vstdatePropertiesChange, with all three values in place.
    void find(const QDate& day, const QString& title = {}, const QString& number = {}) {
        {
            const QSignalBlocker a(screen->vstdate), b(screen->document_title_search),
                c(screen->document_id_search);
            screen->vstdate->setDate(day);
            screen->document_title_search->setText(title);
            screen->document_id_search->setText(number);
        }
        screen->vstdatePropertiesChange();
    }

    // The ASSERT returns from this helper only, so the calling test keeps running after a failure
    // is recorded.
    void view(int otherId) {
        const int row = int(listed().indexOf(QString::number(otherId)));
        ASSERT_GE(row, 0) << otherId;
        // Makes the document the current record before invoking the double-click handler.
        screen->zev_other_cds.MoveTo(row);
        screen->cxGrid1DBTableView1CellDblClick();
    }

    std::unique_ptr<Tpreview_scan_other_f> screen;
};

TEST_F(OtherViewerTest, FindsByDateOrByTheFilters) {
    // Rows come back ordered by type and then title, so on Jan5 document 54 (type 1) comes before
    // 53 (type 3). With a title or id filter the search covers every date, as the Jan5 case with
    // one title letter still finds 51 and 52. A typed % or _ matches only itself: % finds only 52,
    // whose title ends in 100%, and _ finds only its id B_200.
    const struct {
        const char* name;
        QDate day;
        QString title;
        QString number;
        QStringList ids;
    } cases[] = {
        {"today, by input or update date", Jan31, "", "", {"51", "52"}},
        {"a day of input dates only", Jan5, "", "", {"54", "53"}},
        {"one letter of a title, from every date", Jan5, "ใ", "", {"51", "52"}},
        {"both filters", Jan31, "ใบ", "100", {"51"}},
        {"a typed % matches itself", Jan31, "%", "", {"52"}},
        {"a typed _ matches itself", Jan31, "", "_", {"52"}},
        {"nothing contains the text", Jan31, "ไม่มี", "", {}},
    };
    for (const auto& c : cases) {
        find(c.day, c.title, c.number);
        EXPECT_EQ(listed(), c.ids) << c.name;
    }
    // Row 1 of today's list is 52, and its type column shows the name of type 2 rather than its
    // code.
    find(Jan31);
    EXPECT_EQ(screen->cxGrid1->Model()->DisplayText(1, 2), QStringLiteral("other 2"))
        << "the type by its name";
}

// Unlike find(), these edits reach the screen with their signals live, so each setText or clear
// must run a new search on its own.
TEST_F(OtherViewerTest, EveryChangeOfAFilterFindsAgain) {
    EXPECT_EQ(listed(), (QStringList{"51", "52"})) << "the screen shows today's documents";
    screen->document_title_search->setText(QStringLiteral("รายงาน"));
    EXPECT_EQ(listed(), QStringList{"53"});
    screen->document_title_search->clear();
    screen->document_id_search->setText(QStringLiteral("D-"));
    EXPECT_EQ(listed(), QStringList{"54"});
    screen->document_id_search->clear();
    EXPECT_EQ(listed(), (QStringList{"51", "52"}));
}

// With a stored PDF present, viewing writes those exact bytes to the work file and shows them. It
// loads no page images and logs one history line whose third field is 1001 and whose title keeps
// only its first 12 characters.
TEST_F(OtherViewerTest, ShowsTheStoredPdfWithoutARebuild) {
    const QByteArray stored = OneGreyPagePdf();
    addStoredPages(January, "9001", 51, StoredPageFile(ThreePages), stored);
    view(51);
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_EQ(readAll(Tpreview_scan_other_f::WorkFile(kOtherViewerPdfFile)), stored);
    EXPECT_TRUE(screen->ImageEnMView1->pages().isEmpty()) << "no pages were loaded";
    EXPECT_EQ(screen->dxPDFViewer1->pageCount(), 1);
    EXPECT_TRUE(screen->cxGrid1->isEnabled());
    EXPECT_EQ(history(), QStringList{"staff1|view-other|1001|51|ใบเสร็จ ร้าน"});
}

// Only a page file is stored: viewing builds a PDF from the three pages, stores it back into month
// row 9002 and shows the same bytes. The history's third field is empty because 52 was added
// without one, and the title is again cut to 12 characters.
TEST_F(OtherViewerTest, BuildsAndStoresThePdfOfARowHoldingOnlyItsPages) {
    addStoredPages(January, "9002", 52, StoredPageFile(ThreePages));
    view(52);
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    const QByteArray stored = storedPdf(January, "9002");
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(readAll(Tpreview_scan_other_f::WorkFile(kOtherViewerPdfFile)), stored);
    EXPECT_EQ(PdfPageSizes(WriteTestFile(QStringLiteral("built.pdf"), stored)),
              (std::vector<QSizeF>{{90, 36}, {36, 108}, {90, 36}}));
    // Unlike the stored-PDF case, the multi-page view now holds the three pages the PDF was built
    // from.
    EXPECT_EQ(screen->ImageEnMView1->pages().count(), 3);
    EXPECT_EQ(screen->dxPDFViewer1->pageCount(), 3);
    EXPECT_EQ(history(), QStringList{"staff1|view-other||52|ใบสั่งซื้อ 1"});
}

// 61 has an empty year and month and 62 an empty type. Each must raise only its own message, leave
// the grid enabled and write no history.
TEST_F(OtherViewerTest, RefusesADocumentItCannotView) {
    execute(QStringLiteral("insert into zev_other (other_id, document_title, other_type, date_input, year, "
                           "month) values (61, 'ไม่มีเดือน', '1', '2024-01-31', '', ''), "
                           "(62, 'ไม่มีประเภท', '', '2024-01-31', '2024', '01')"));
    find(Jan31);
    const struct {
        int otherId;
        QString message;
    } cases[] = {
        {61, "ปี หรือ เดือน ของเอกสารไม่ถูกต้อง : _"},
        {62, "invalid other_type !"},
    };
    // The message waits for a button, so an answer is queued before each view; the message for 61
    // ends in its empty year and month joined by _.
    for (const auto& c : cases) {
        Dialogs().answer(mrOk);
        view(c.otherId);
        EXPECT_EQ(Dialogs().texts(), QStringList{c.message});
        Dialogs().clear();
        EXPECT_TRUE(screen->cxGrid1->isEnabled());
    }
    // The patterns escape _ so that it matches literally: neither failed view may create a month
    // table, whether it is named with an empty year and month or with a year.
    EXPECT_EQ(rows(QStringLiteral("show tables like 'zev_other\\_\\_%'")), QStringList());
    EXPECT_EQ(rows(QStringLiteral("show tables like 'zev_other\\_2%'")), QStringList());
    EXPECT_EQ(history(), QStringList());
}

// Viewing 51 first leaves a work PDF behind. Viewing 54, which has no stored row, must then delete
// that file and empty the viewer.
TEST_F(OtherViewerTest, ADocumentWithoutStoredPagesEmptiesTheViewer) {
    addStoredPages(January, "9001", 51, {}, OneGreyPagePdf());
    view(51);
    ASSERT_TRUE(QFile::exists(Tpreview_scan_other_f::WorkFile(kOtherViewerPdfFile)));
    find(Jan5);
    view(54);
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_FALSE(QFile::exists(Tpreview_scan_other_f::WorkFile(kOtherViewerPdfFile)));
    EXPECT_EQ(screen->dxPDFViewer1->pageCount(), 0);
    screen->cxButton3->click(); // no dialog: nothing is shown to save
    EXPECT_TRUE(Modals().opened().isEmpty());
    // Only the view of 51 is logged; the empty view of 54 adds no history line.
    EXPECT_EQ(history().size(), 1);
}

// Each case views its document, empties the folder and answers the file dialog. The file written
// takes the title plus .pdf rather than the typed name, and the / of 54's title becomes _.
TEST_F(OtherViewerTest, SavesTheShownPdfUnderTheDocumentTitle) {
    Dialogs().acceptMessages();
    const RecordedShell shell; // each save opens the folder
    const QString folder = TestHome() + QStringLiteral("/saved");
    QDir().mkpath(folder);
    const struct {
        const char* name;
        int otherId;
        QString typed; // empty: Cancel
        QStringList messages;
        QString written;
    } cases[] = {
        {"a typed name is replaced", 51, "other.pdf", {"success"}, "ใบเสร็จ ร้าน ก.pdf"},
        {"a title with a slash", 54, "x.pdf", {"success"}, "1_2564.pdf"},
        {"Cancel", 51, "", {"Save file Error"}, ""},
    };
    addStoredPages(January, "9001", 51, {}, OneGreyPagePdf());
    addStoredPages(January, "9004", 54, {}, OneGreyPagePdf());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 54 is dated only Jan5, so its case searches that day; the others search Jan31.
        find(c.otherId == 54 ? Jan5 : Jan31);
        view(c.otherId);
        for (const QString& entry : FolderEntries(folder))
            QFile::remove(folder + '/' + entry);
        QString proposed;
        Modals().expect(QStringLiteral("QFileDialog"), [&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            // The name the dialog opened with is read before any change, so the test can check
            // that it ends in .pdf.
            proposed = files.selectedFiles().value(0);
            if (c.typed.isEmpty())
                return int(QDialog::Rejected);
            files.selectFile(folder + '/' + c.typed);
            return int(QDialog::Accepted);
        });
        screen->cxButton3->click();
        // Cancel writes nothing and reports the save error instead of success.
        EXPECT_EQ(Dialogs().texts(), c.messages);
        Dialogs().clear();
        EXPECT_TRUE(proposed.endsWith(QLatin1String(".pdf")));
        EXPECT_EQ(FolderEntries(folder), c.written.isEmpty() ? QStringList() : QStringList{c.written});
        if (!c.written.isEmpty()) {
            EXPECT_EQ(readAll(folder + '/' + c.written), OneGreyPagePdf());
        }
    }
}

// The shell is asked to open the folder that holds the written file, not the file itself.
TEST_F(OtherViewerTest, OpensTheFolderWhenTheDialogNamesAnExistingFile) {
    Dialogs().acceptMessages();
    const RecordedShell shell;
    addStoredPages(January, "9001", 51, {}, OneGreyPagePdf());
    view(51);
    const QString folder = TestHome() + QStringLiteral("/saved");
    QDir().mkpath(folder);
    Modals().expect(QStringLiteral("QFileDialog"), [&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(folder + QStringLiteral("/ใบเสร็จ ร้าน ก.pdf"));
        return int(QDialog::Accepted);
    });
    screen->cxButton3->click();
    EXPECT_EQ(Dialogs().texts(), QStringList{"success"});
    EXPECT_EQ(shell.opened(), folder);
}

// Clearing the current user type shows that deleting does not depend on it. The cases share state
// in order: Cancel keeps everything, OK then removes 51 with its month row 9001, and 54, which has
// no month row, is removed from zev_other alone. The confirmation is an Error-type dialog whose
// text joins a fixed prefix and the full title.
TEST_F(OtherViewerTest, DeletesADocumentForEveryUser) {
    CurrentUserTypeId.clear();
    addStoredPages(January, "9001", 51, {}, OneGreyPagePdf());
    addStoredPages(January, "9002", 52, {}, OneGreyPagePdf());
    const struct {
        const char* name;
        int otherId;
        int answer;
        QString confirm;
        QStringList others;
        QStringList monthly;
    } cases[] = {
        {"Cancel", 51, mrCancel, "Confirm Delete !ใบเสร็จ ร้าน ก", {"51", "52", "53", "54"}, {"9001", "9002"}},
        {"OK", 51, mrOk, "Confirm Delete !ใบเสร็จ ร้าน ก", {"52", "53", "54"}, {"9002"}},
        {"without a monthly row", 54, mrOk, "Confirm Delete !1/2564", {"52", "53"}, {"9002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        find(c.otherId == 54 ? Jan5 : Jan31);
        const int row = int(listed().indexOf(QString::number(c.otherId)));
        ASSERT_GE(row, 0);
        screen->zev_other_cds.MoveTo(row);
        Dialogs().answer(c.answer);
        screen->N1->trigger();
        ASSERT_EQ(Dialogs().requests().size(), 1);
        EXPECT_EQ(Dialogs().requests()[0].type, MsgDlgType::Error);
        EXPECT_EQ(Dialogs().texts()[0], c.confirm);
        Dialogs().clear();
        EXPECT_EQ(rows(QStringLiteral("select other_id from zev_other order by other_id")), c.others);
        EXPECT_EQ(rows("select other_year_month_id from `" + January + "` order by 1"), c.monthly);
        // After an OK, the new search must no longer list the deleted id.
        EXPECT_FALSE(listed().contains(QString::number(c.otherId)) && c.answer == mrOk) << "found again";
    }
}

// A screen the viewer opens by its registered name, standing in for the report list.
class ReportListStandIn : public QDialog {
    Q_OBJECT
public:
    explicit ReportListStandIn(QWidget* parent = nullptr) : QDialog(parent) {}
};

class OtherViewerEvents : public OtherViewerTest {
protected:
    // The document's row double-clicked in the shown list of its date.
    void viewByMouse(const QDate& day, int otherId) {
        screen->vstdate->setDate(day);
        const int row = int(listed().indexOf(QString::number(otherId)));
        ASSERT_GE(row, 0) << otherId;
        QTableView* list = screen->cxGrid1->View();
        const QPoint cell = list->visualRect(list->model()->index(row, 1)).center();
        // A single click selects the cell first, and the double click then opens the document
        // through the grid's own event path.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
    }
};

// The keys are queued and run in one go, so they arrive faster than the searches. The list must
// still equal a direct query for the whole typed text with the screen's own condition and order,
// which shows that the last search used the complete text.
TEST_F(OtherViewerEvents, KeysTypedFasterThanTheFindListTheRowsOfTheWholeText) {
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* condition;
    } cases[] = {
        {screen->document_title_search, "ใบส", "document_title like '%ใบส%'"},
        {screen->document_id_search, "-1", "document_id like '%-1%'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        screen->document_title_search->clear();
        screen->document_id_search->clear();
        c.edit->setFocus();
        QueueTypedText(*screen, QString::fromUtf8(c.typed));
        LetQueuedInputRun();
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(),
                  ClientRows(QStringLiteral("primary"), database,
                             QStringLiteral("select other_id from zev_other where other_id > 0 and ") +
                                 QString::fromUtf8(c.condition) +
                                 QStringLiteral(" order by other_type, document_title")));
    }
}

// The double click on 51 is queued together with a click in the title filter and typing, so the
// list is searched anew while 51 is being viewed. The history must still name 51, and the viewer
// must keep its one page, even though the list then holds only 54.
TEST_F(OtherViewerEvents, TheHistoryNamesTheDocumentViewedWhileTheListIsFoundAnew) {
    addStoredPages(January, "9001", 51, {}, OneGreyPagePdf());
    screen->vstdate->setDate(Jan31);
    QTableView* list = screen->cxGrid1->View();
    const int row = int(listed().indexOf(QStringLiteral("51")));
    ASSERT_GE(row, 0);
    QueueMouseClicks(*list->viewport(), list->visualRect(list->model()->index(row, 1)).center(), 2);
    QueueMouseClicks(*screen->document_title_search, QPoint(5, 5), 1);
    QueueTypedText(*screen, QStringLiteral("1/"));
    LetQueuedInputRun();
    EXPECT_EQ(listed(), QStringList{"54"});
    EXPECT_EQ(history(), QStringList{"staff1|view-other|1001|51|ใบเสร็จ ร้าน"});
    EXPECT_EQ(screen->dxPDFViewer1->pageCount(), 1);
}

TEST_F(OtherViewerEvents, SavingUnderATypedNameOpensTheFolderOfTheFileWritten) {
    Dialogs().acceptMessages();
    const RecordedShell shell;
    addStoredPages(January, "9001", 51, {}, OneGreyPagePdf());
    // Whatever name is typed, the file is written under the document's title, and its single page
    // has the 72 by 72 point size of the stored PDF.
    viewByMouse(Jan31, 51);
    const QString folder = TestHome() + QStringLiteral("/saved");
    QDir().mkpath(folder);
    Modals().expect(QStringLiteral("QFileDialog"), [&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        files.setDirectory(folder);
        // The dialog is shown so that its file name editor exists and can be typed into.
        dialog.show();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(name, nullptr);
        if (!name)
            return int(QDialog::Rejected);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("another name.pdf"));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
    EXPECT_EQ(Dialogs().texts(), QStringList{"success"});
    EXPECT_EQ(FolderEntries(folder), QStringList{"ใบเสร็จ ร้าน ก.pdf"});
    EXPECT_EQ(PdfPageSizes(folder + QStringLiteral("/ใบเสร็จ ร้าน ก.pdf")), (std::vector<QSizeF>{{72, 72}}));
    EXPECT_EQ(shell.opened(), folder);
}

// Clicking 52 after viewing 51 moves the selection only; the save must still use the title of the
// document shown. The file dialog must not confirm an overwrite, because the screen writes a
// different file and asks its own replace question, which gets the queued answer.
TEST_F(OtherViewerEvents, SavesUnderTheTitleOfTheDocumentShownAndAsksBeforeReplacingIt) {
    Dialogs().acceptMessages();
    const RecordedShell shell;
    addStoredPages(January, "9001", 51, {}, OneGreyPagePdf());
    viewByMouse(Jan31, 51);
    QTableView* list = screen->cxGrid1->View();
    const int other = int(listed().indexOf(QStringLiteral("52")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(other, 1)).center());
    const QString folder = TestHome() + QStringLiteral("/saved");
    const QString target = folder + QStringLiteral("/ใบเสร็จ ร้าน ก.pdf");
    QDir().mkpath(folder);
    const QString question = QStringLiteral("มีไฟล์ชื่อนี้อยู่แล้ว ต้องการบันทึกทับหรือไม่ : ") + target;
    const struct {
        const char* name;
        bool existing;
        int answer; // to the question, when there is one
        QStringList messages;
        QByteArray content;
    } cases[] = {
        {"a new file", false, mrNone, {"success"}, OneGreyPagePdf()},
        {"kept", true, mrNo, {question}, "older file"},
        {"replaced", true, mrYes, {question, "success"}, OneGreyPagePdf()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        if (c.existing)
            writeFile(target, "older file");
        // A new file raises no question, so no answer is queued for it.
        if (c.answer != mrNone)
            Dialogs().answer(c.answer);
        Modals().expect(QStringLiteral("QFileDialog"), [&](QDialog& dialog) {
            EXPECT_TRUE(static_cast<QFileDialog&>(dialog).testOption(QFileDialog::DontConfirmOverwrite))
                << "the typed name is not the file written";
            static_cast<QFileDialog&>(dialog).selectFile(folder + QStringLiteral("/typed.pdf"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        EXPECT_EQ(Dialogs().texts(), c.messages);
        Dialogs().clear();
        EXPECT_EQ(FolderEntries(folder), QStringList{"ใบเสร็จ ร้าน ก.pdf"});
        EXPECT_EQ(readAll(target), c.content);
    }
}

TEST_F(OtherViewerEvents, TheReportButtonOpensTheReportListModally) {
    RegisterScreenClass<ReportListStandIn>(ScreenName::ModuleReports);
    const auto unregister = qScopeGuard([] { ClearScreenRegistry(); });
    Tpreview_scan_other_f viewer;
    viewer.show();
    ASSERT_TRUE(viewer.cxButton2->isEnabled());
    bool freed = false;
    Modals().expect(QStringLiteral("ReportListStandIn"), [&](QDialog& opened) {
        QObject::connect(&opened, &QObject::destroyed, [&] { freed = true; });
        return int(mrCancel);
    });
    QTest::mouseClick(viewer.cxButton2, Qt::LeftButton);
    EXPECT_EQ(Modals().opened(), QStringList{"ReportListStandIn"});
    EXPECT_TRUE(freed);
}

// Closing hides the screen and deletes the pages work file, but leaves the PDF work file in place.
TEST_F(OtherViewerEvents, ClosingDeletesTheStoredPagesFileOnly) {
    addStoredPages(January, "9002", 52, StoredPageFile(ThreePages));
    viewByMouse(Jan31, 52);
    const QString pages = Tpreview_scan_other_f::WorkFile(kOtherViewerPagesFile);
    const QString pdf = Tpreview_scan_other_f::WorkFile(kOtherViewerPdfFile);
    ASSERT_TRUE(QFile::exists(pages));
    ASSERT_TRUE(QFile::exists(pdf));
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(QFile::exists(pages));
    EXPECT_TRUE(QFile::exists(pdf));
}

// For each kind of stored page file, the first view must build a PDF whose pages show the file's
// grey levels, and it must load two pages. Deleting the month rows after each kind lets the next
// kind reuse row 9002 and have its PDF built anew.
TEST_F(OtherViewerEvents, TheFirstViewShowsTheStoredPixels) {
    const StoredPageKind kinds[] = {StoredPageKind::Grey, StoredPageKind::Colour, StoredPageKind::RgbStrips};
    for (const StoredPageKind kind : kinds) {
        SCOPED_TRACE(StoredPageKindName(kind));
        const QString file = TestHome() + QStringLiteral("/stored.tif");
        WriteStoredPageFile(file, kind);
        addStoredPages(January, "9002", 52, readAll(file));
        viewByMouse(Jan31, 52);
        const QByteArray pdf = storedPdf(January, "9002");
        ASSERT_FALSE(pdf.isEmpty());
        ExpectPdfShowsPages(WriteTestFile(QStringLiteral("first-view.pdf"), pdf), PageFileGreys(file));
        EXPECT_EQ(readAll(Tpreview_scan_other_f::WorkFile(kOtherViewerPdfFile)), pdf);
        EXPECT_EQ(screen->ImageEnMView1->pages().count(), 2);
        execute("delete from `" + January + "`");
    }
}

// Both menu entries write work files and report each path in a message. The PDF keeps the sizes of
// ThreePages with every image at 1 bit per component, and the page file keeps each page's pixel
// size.
TEST_F(OtherViewerEvents, ThePageMenuExportsABilevelPdfAndAPageFile) {
    Dialogs().acceptMessages();
    addStoredPages(January, "9002", 52, StoredPageFile(ThreePages));
    viewByMouse(Jan31, 52);
    QWidget* pageView = screen->ImageEnMView1->viewport();
    ASSERT_TRUE(ChooseFromContextMenu(*pageView, QPoint(10, 10), screen->exportPDF1));
    ASSERT_TRUE(ChooseFromContextMenu(*pageView, QPoint(10, 10), screen->exportTiff1));
    const QString pdf = Tpreview_scan_other_f::WorkFile(kOtherViewerExportPdfFile);
    const QString tiff = Tpreview_scan_other_f::WorkFile(kOtherViewerTiffFile);
    EXPECT_EQ(Dialogs().texts(), (QStringList{pdf, tiff}));
    EXPECT_EQ(PdfPageSizes(pdf), (std::vector<QSizeF>{{90, 36}, {36, 108}, {90, 36}}));
    for (const ListedImage& image : ListPdfImages(pdf))
        EXPECT_EQ(image.bitsPerComponent, 1);
    EXPECT_EQ(PageFormats(tiff), (QStringList{"250 x 100, 7, 8, 200 / 200", "101 x 300, 7, 8, 200 / 200",
                                              "250 x 100, 7, 8, 200 / 200"}));
}

} // namespace

#include "test_preview_scan_other.moc"
