/*
 * Drives the capture screen for other documents the way a user does and checks what lands in the
 * archive database and the backup folder. OtherCaptureTest seeds the serial counters at 40 for
 * other_id and 700 for other_year_month_id, and keeps reference_other as the expected shape of the
 * monthly table. Its helpers type the details and press cxButton8, load pages from a TIFF through
 * a scripted file dialog, and confirm a save with cxButton7. These steps must come in that order:
 * Panel3 stays hidden until the details are saved, and cxButton7 stays disabled until pages are
 * loaded. Read-back helpers compare rows, PDF page sizes and backup page widths.
 */
#include "capture/other_document_save.h"
#include "capture/scanner_menu_other_u.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/data_grid.h"
#include "tests/archive/other_documents_fixture.h"
#include "tests/capture/sane_test_config.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/widget_parts.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// The monthly table in which every test here expects the saved pages.
const QString January = QStringLiteral("zev_other_2024_01");

// The monthly table as the capture must create it, typed from the archive's table definition.
const QString ReferenceCreate = QStringLiteral(
    "CREATE TABLE `reference_other` (  `other_year_month_id` varchar(11) NOT NULL,  `year_en` varchar(4) "
    "DEFAULT NULL,  `month` varchar(2) DEFAULT NULL,  `other_id` varchar(12) DEFAULT NULL,  `document_title` "
    "varchar(25) DEFAULT NULL,  `other_type` varchar(20) DEFAULT NULL,  `image` longblob,  `pdf` longblob,  "
    "`page` varchar(5) DEFAULT NULL,  PRIMARY KEY (`other_year_month_id`),  KEY `other_id` (`other_id`),  "
    "KEY "
    "`other_type` (`other_type`) ) ENGINE=MyISAM DEFAULT CHARSET=tis620 ");

// What information_schema lists for the January table, column by column in ordinal order, as
// name|type|nullable.
const QStringList JanuaryColumns = {"other_year_month_id|varchar(11)|NO",
                                    "year_en|varchar(4)|YES",
                                    "month|varchar(2)|YES",
                                    "other_id|varchar(12)|YES",
                                    "document_title|varchar(25)|YES",
                                    "other_type|varchar(20)|YES",
                                    "image|longblob|YES",
                                    "pdf|longblob|YES",
                                    "page|varchar(5)|YES"};
// Index names with their columns, the primary key first and the others by name, matching the order
// clause used where this is checked.
const QStringList JanuaryKeys = {"PRIMARY|other_year_month_id", "other_id|other_id", "other_type|other_type"};

// Selects the item whose data equals key, then emits activated by hand, because setCurrentIndex
// alone does not emit activated and the screen may react to a user's pick through it. ASSERT_GE
// returns only from this helper, so a missing key fails the test while the caller goes on.
void choose(LookupBox* box, const QString& key) {
    const int index = box->findData(key);
    ASSERT_GE(index, 0) << key.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

class OtherCaptureTest : public OtherDocumentsTest {
protected:
    void SetUp() override {
        OtherDocumentsTest::SetUp();
        UseSaneTestDevices(0);
        // ScanSources is reached through a single instance, so resetting it here and in TearDown
        // keeps device state from passing between tests.
        ScanSources::instance().reset();
        // Starting counter values: the first screen opened takes other_id 41 and the first monthly
        // row key 701, as the tests below expect.
        execute(QStringLiteral("insert into serial (name, serial_no) values ('other_id', 40), "
                               "('other_year_month_id', 700)"));
        // Creates reference_other so that showCreate can compare the screen's monthly table with
        // it.
        execute(ReferenceCreate);
    }
    void TearDown() override {
        ScanSources::instance().reset();
        OtherDocumentsTest::TearDown();
    }

    std::unique_ptr<Tscanner_menu_other_f> openCapture(const QString& backup) {
        // The backup argument is the root folder for backup page files; an empty string is the
        // refused case tested below.
        auto screen = std::make_unique<Tscanner_menu_other_f>(nullptr, backup);
        // The screen is shown and sized so that visibility checks hold and the thumbnails used by
        // the drag fit inside the page view.
        screen->resize(1400, 1000);
        screen->show();
        return screen;
    }

    void saveDetails(Tscanner_menu_other_f& screen, const QString& title, const QString& type = "1") {
        TypeInto(screen.cxDBTextEdit1, title);
        choose(screen.cxDBLookupComboBox1, type);
        // cxButton8 saves the details, which reveals Panel3 and locks the detail edits.
        screen.cxButton8->click();
    }

    // The pages of widths w, 40 + i high, loaded through "Load จากภายนอก".
    void loadPages(Tscanner_menu_other_f& screen, const std::vector<int>& widths) {
        const QString path = TestHome() + QStringLiteral("/outside.tif");
        QFile::remove(path);
        WritePagesOfWidths(path, widths);
        // The file dialog opened by Load1 is answered by selecting the file just written, so the
        // trigger below returns with the pages loaded.
        Modals().expect(QStringLiteral("QFileDialog"), [path](QDialog& open) {
            static_cast<QFileDialog&>(open).selectFile(path);
            return int(QDialog::Accepted);
        });
        screen.Load1->trigger();
    }

    void saveDocument(Tscanner_menu_other_f& screen) {
        // Queues the OK for the message the save shows, which is 'Save Confirm !' on success.
        Dialogs().answer(mrOk);
        screen.cxButton7->click();
    }

    // For month 2024_01 and id 41 this gives backupRoot followed by
    // /other/2024_01/zev_other_41.tif.
    QString backupFile(const QString& month, int otherId) const {
        return backupRoot + QStringLiteral("/other/") + month + QStringLiteral("/zev_other_") +
               QString::number(otherId) + QStringLiteral(".tif");
    }

    QStringList monthlyRows(const QString& table) {
        // The last column is 1 when image is null, so the expected rows show that the monthly
        // table keeps pages only in pdf.
        return rows("select other_year_month_id, year_en, month, other_id, document_title, other_type, page, "
                    "image is null from `" +
                    table + "` order by other_year_month_id");
    }

    QString showCreate(const QString& table) {
        // Keeps the statement field of the SHOW CREATE row and replaces the table's own name with
        // T, so two tables with different names compare equal when their definitions match.
        return rows("show create table `" + table + "`").value(0).section('|', 1).replace(table, "T");
    }

    QStringList counters() {
        return rows(
            QStringLiteral("select name, serial_no from serial where name like 'other%' order by name"));
    }

    // Reads the pdf blob of the first row only, so it suits tables that hold one document, and
    // lists each page as width x height in points.
    QStringList pdfSizes(const QString& table) {
        QStringList sizes;
        const QByteArray pdf = value("select pdf from `" + table + "`").toBytes();
        for (const QSizeF& size : PdfPageSizes(WriteTestFile(QStringLiteral("saved.pdf"), pdf)))
            sizes.append(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        return sizes;
    }
};

// Drags the page at index `from` onto the thumbnail at `to` of the screen's view.
void dragPage(MultiPageView& view, int from, int to) {
    view.pages().setSelection({from});
    const QPoint start = view.thumbnailRect(from).center();
    // The drop point sits 20 x 5 pixels inside the target thumbnail; it must lie within the
    // viewport, or the release would land outside the view, hence the assertion.
    const QPoint end = view.thumbnailRect(to).topLeft() + QPoint(20, 5);
    ASSERT_TRUE(view.viewport()->rect().contains(end));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, start);
    // The move is built by hand so that it carries the held left button between the press and the
    // release.
    QMouseEvent move(QEvent::MouseMove, QPointF(end), view.viewport()->mapToGlobal(QPointF(end)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, end);
}

TEST_F(OtherCaptureTest, SavesTheDocumentIntoTheMonthOfItsDetails) {
    struct Case {
        const char* name;
        QString title;
        std::vector<int> widths;
        std::function<void(Tscanner_menu_other_f&)> beforeSave;
        QDateTime savedAt;
        QString storedTitle;
        std::vector<int> backupWidths;
        QStringList pdfSizes;
    };
    // The loaded pages are w pixels wide and 40 + i high; the page file records 200 dpi, so a page is
    // w / 200 x 72 points wide.
    const Case cases[] = {
        {"one page", "ใบเสร็จ", {300}, {}, kNow, "ใบเสร็จ", {300}, {"108x14"}},
        {"pages reordered by a drag",
         "ใบสั่งซื้อ",
         {200, 250, 300},
         [](Tscanner_menu_other_f& s) { dragPage(*s.ImageEnMView1, 1, 0); },
         kNow,
         "ใบสั่งซื้อ",
         {250, 200, 300},
         {"90x15", "72x14", "108x15"}},
        {"a 30-character title",
         "ใบเสร็จรับเงินค่าวัสดุสำนักงาน",
         {300},
         {},
         kNow,
         "ใบเสร็จรับเงินค่าวัสดุสำน",
         {300},
         {"108x14"}},
        {"started on 31 January, saved on 1 February",
         "ข้ามเดือน",
         {220, 240},
         {},
         QDateTime(QDate(2024, 2, 1), QTime(8, 0)),
         "ข้ามเดือน",
         {220, 240},
         {"79x14", "86x15"}},
    };
    // Counters move in step with the screen. Each case's screen takes otherId + 1 on opening and,
    // after its save, starts the next document at otherId + 2. Four cases therefore end at
    // other_id 48 and use monthly keys 701 to 704.
    int otherId = 40;
    int monthlyKey = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping January each round makes every case create the monthly table again, so its
        // definition is checked every time.
        execute("DROP TABLE IF EXISTS `" + January + "`");
        // The screen opens at kNow, which the expected date_input shows to be 2024-01-31.
        setNow(kNow);
        auto screen = openCapture(backupRoot);
        ++otherId;
        EXPECT_EQ(screen->fother_id, otherId);
        EXPECT_TRUE(screen->Panel3->isHidden());
        saveDetails(*screen, c.title);
        EXPECT_FALSE(screen->Panel3->isHidden());
        EXPECT_FALSE(screen->cxButton8->isEnabled());
        EXPECT_FALSE(screen->cxButton7->isEnabled());
        loadPages(*screen, c.widths);
        EXPECT_TRUE(screen->cxButton7->isEnabled());
        if (c.beforeSave)
            c.beforeSave(*screen);
        // Only the clock at save time changes. In the cross-month case it is 1 February, yet the
        // rows below still carry January, because the month follows the details and not the clock.
        setNow(c.savedAt);
        saveDocument(*screen);
        EXPECT_EQ(Dialogs().texts(), QStringList{"Save Confirm !"});
        Dialogs().clear();

        // zev_other keeps the full title as typed, while document_title in the monthly row is cut
        // to 25 characters, as the 30-character case shows.
        EXPECT_EQ(rows("select document_title, other_type, date_input, year, month from zev_other where "
                       "other_id = " +
                       QString::number(otherId)),
                  QStringList{c.title + "|1|2024-01-31|2024|01"});
        // Each save takes the next monthly key, from 701 in the first case up to 704.
        const QString key = QString::number(++monthlyKey);
        EXPECT_EQ(monthlyRows(January),
                  QStringList{key + "|2024|01|" + QString::number(otherId) + "|" + c.storedTitle + "|1|" +
                              QString::number(c.widths.size()) + "|1"});
        EXPECT_EQ(showCreate(January), showCreate(QStringLiteral("reference_other")));
        EXPECT_EQ(rows("select column_name, column_type, is_nullable from information_schema.columns where "
                       "table_schema = database() and table_name = '" +
                       January + "' order by ordinal_position"),
                  JanuaryColumns);
        EXPECT_EQ(
            rows("select index_name, column_name from information_schema.statistics where table_schema = "
                 "database() and table_name = '" +
                 January + "' order by index_name = 'PRIMARY' desc, index_name"),
            JanuaryKeys);
        // Like the reference table, the monthly table must be MyISAM with the tis620 collation.
        EXPECT_EQ(value("select concat(engine, '|', table_collation) from information_schema.tables where "
                        "table_schema = database() and table_name = '" +
                        January + "'")
                      .toString(),
                  QStringLiteral("MyISAM|tis620_thai_ci"));
        // Worked sizes: 300 pixels at 200 dpi is 300 / 200 x 72 = 108 points wide, and a
        // 40-pixel-high page is 14.4 points, listed as 14. The dragged case puts the 250 x 41 page
        // first, which gives 90 x 15.
        EXPECT_EQ(pdfSizes(January), c.pdfSizes);
        const QString backup = backupFile(QStringLiteral("2024_01"), otherId);
        EXPECT_EQ(PageWidths(backup), c.backupWidths);
        // Every backup page must record the same trailing format fields, ending in the 200 / 200
        // resolution.
        for (const QString& format : PageFormats(backup))
            EXPECT_TRUE(format.endsWith(QLatin1String(", 7, 8, 200 / 200"))) << format.toStdString();
        // A successful save leaves no working page file behind.
        EXPECT_EQ(FolderEntries(OtherWorkFolder()), QStringList());
        // The screen resets for a new document: a new id, Panel3 hidden again, the details button
        // enabled and the page view empty.
        EXPECT_EQ(screen->fother_id, otherId + 1) << "the next document has started";
        EXPECT_TRUE(screen->Panel3->isHidden());
        EXPECT_TRUE(screen->cxButton8->isEnabled());
        EXPECT_TRUE(screen->ImageEnMView1->pages().isEmpty());
        ++otherId;
    }
    EXPECT_EQ(counters(), (QStringList{"other_id|48", "other_year_month_id|704"}));
}

// After "Scanner" the document is saved with the details as they were then: no detail edit takes keys
// until the next document starts, and the rows hold the details shown.
TEST_F(OtherCaptureTest, DetailsCannotBeChangedOnceTheScannerSavedThem) {
    auto screen = openCapture(backupRoot);
    // The window must be exposed before mouse clicks and key clicks reach its widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    const struct {
        const char* name;
        QWidget* edit;
        QString keys;
    } edits[] = {
        {"title", screen->cxDBTextEdit1, "X"},
        {"number", screen->cxDBTextEdit2, "77"},
        {"type", screen->cxDBLookupComboBox1, "2"},
        {"date", screen->cxDBDateEdit1, "1"},
        {"department", screen->cxDBLookupComboBox2, "2"},
        {"money type", screen->cxDBLookupComboBox4, "2"},
        {"store", screen->cxDBLookupComboBox5, "2"},
        {"amount", screen->cxDBCurrencyEdit1, "5"},
        {"short name", screen->cxDBLookupComboBox3, "2"},
        {"hn", screen->cxDBTextEdit3, "99"},
        {"description", screen->cxDBMemo1, "note"},
        {"comment", screen->cxDBTextEdit5, "later"},
    };
    // Enabled states are recorded before the details are saved. Some edits may start disabled, so
    // the end of the test compares against these states rather than against true.
    QList<bool> editable;
    for (const auto& e : edits)
        editable.append(e.edit->isEnabled());
    const int otherId = int(screen->fother_id);
    QTest::mouseClick(screen->cxDBTextEdit1, Qt::LeftButton);
    QTest::keyClicks(screen->cxDBTextEdit1, QStringLiteral("invoice"));
    choose(screen->cxDBLookupComboBox1, "1");
    QTest::mouseClick(screen->cxButton8, Qt::LeftButton);
    ASSERT_FALSE(screen->Panel3->isHidden());

    // Every edit must be disabled, and the clicks and keys sent to it must leave the saved rows
    // unchanged.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(e.edit->isEnabled());
        QTest::mouseClick(e.edit, Qt::LeftButton);
        QTest::keyClicks(e.edit, e.keys);
    }
    EXPECT_EQ(screen->cxDBTextEdit1->text(), QStringLiteral("invoice"));
    loadPages(*screen, {300});
    Dialogs().answer(mrOk);
    QTest::mouseClick(screen->cxButton7, Qt::LeftButton);

    const QString id = QString::number(otherId);
    // Read through a separate client connection. Title and type are the ones typed before the
    // lock, and document_id shows as empty through coalesce.
    EXPECT_EQ(ClientRows("primary", database,
                         "select document_title, other_type, coalesce(document_id, '') from zev_other "
                         "where other_id = " +
                             id),
              QStringList{"invoice|1|"});
    EXPECT_EQ(ClientRows("primary", database,
                         "select document_title, other_type from `" + January + "` where other_id = " + id),
              QStringList{"invoice|1"});
    EXPECT_EQ(screen->fother_id, otherId + 1);
    // After the save, the next document gives every edit back the enabled state it had when the
    // screen opened.
    for (int i = 0; i < int(std::size(edits)); ++i)
        EXPECT_EQ(edits[i].edit->isEnabled(), editable[i]) << edits[i].name << " again for the next document";
}

TEST_F(OtherCaptureTest, TheStoredPdfShowsThePixelsOfTheBackupPageFile) {
    // A grey A4-wide page of several strips, loaded from a picture file through the page view's menu.
    const QString picture = TestHome() + QStringLiteral("/outside.png");
    // At 200 dpi, 1654 x 1200 pixels is 8.27 x 6 inches, or 595 x 432 points, which is the size
    // the PDF page must have.
    ASSERT_TRUE(MakeScanPage(1654, 1200, false, 7).convertToFormat(QImage::Format_Grayscale8).save(picture));
    auto screen = openCapture(backupRoot);
    TypeInto(screen->cxDBTextEdit1, QStringLiteral("ใบเสร็จ"));
    choose(screen->cxDBLookupComboBox1, QStringLiteral("1"));
    QTest::mouseClick(screen->cxButton8, Qt::LeftButton);
    Modals().expect(QStringLiteral("QFileDialog"), [picture](QDialog& open) {
        static_cast<QFileDialog&>(open).selectFile(picture);
        return int(QDialog::Accepted);
    });
    QWidget* pageView = screen->ImageEnMView1->viewport();
    // Here Load1 is reached through the page view's context menu instead of being triggered
    // directly.
    ASSERT_TRUE(ChooseFromContextMenu(*pageView, pageView->rect().center(), screen->Load1));
    Dialogs().answer(mrOk);
    QTest::mouseClick(screen->cxButton7, Qt::LeftButton);
    EXPECT_EQ(Dialogs().texts(), QStringList{"Save Confirm !"});

    const QString pdf =
        WriteTestFile(QStringLiteral("stored.pdf"), value("select pdf from `" + January + "`").toBytes());
    EXPECT_EQ(PdfPageSizes(pdf), (std::vector<QSizeF>{{595, 432}}));
    const std::vector<ListedImage> images = ListPdfImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].color, QStringLiteral("gray"));
    EXPECT_EQ(images[0].bitsPerComponent, 8);
    // Each page is one gray 8-bit JPEG image, matching the backup page file's format.
    EXPECT_EQ(images[0].encoding, QStringLiteral("jpeg"));
    const QString backup = backupFile(QStringLiteral("2024_01"), 41);
    EXPECT_EQ(PageFormats(backup), QStringList{"1654 x 1200, 7, 8, 200 / 200"});
    const QStringList extracted = ExtractPdfImages(pdf, true);
    ASSERT_EQ(extracted.size(), 1);
    EXPECT_EQ(QImage(extracted[0]).convertToFormat(QImage::Format_Grayscale8), ReadTiffPage(backup, 0).pixels)
        << "the page file's JPEG data, not encoded again";
}

TEST_F(OtherCaptureTest, RefusesASaveThatCouldNotFinishBeforeWritingAnything) {
    const struct {
        const char* name;
        bool backup;
        bool pages;
        QString message;
    } cases[] = {
        {"an empty view", true, false, "No Image !"},
        {"an empty backup setting", false, true, "ยังไม่ได้กำหนด โฟรเดอร์ Backup !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty backup argument is the case with no backup folder set.
        auto screen = openCapture(c.backup ? backupRoot : QString());
        saveDetails(*screen, QStringLiteral("ใบเสร็จ"));
        if (c.pages)
            loadPages(*screen, {300});
        Dialogs().answer(mrOk);
        // The slot is called directly because cxButton7 stays disabled while the view is empty, so
        // a click would never reach it.
        screen->cxButton7Click();
        EXPECT_EQ(Dialogs().texts(), QStringList{c.message});
        Dialogs().clear();
        // The save is refused before anything is written: afterwards there is no monthly table, no
        // backup folder and no working file.
        EXPECT_EQ(value("show tables like 'zev_other_2%'").toString(), QString());
        EXPECT_FALSE(QDir(backupRoot).exists());
        EXPECT_EQ(FolderEntries(OtherWorkFolder()), QStringList());
        EXPECT_FALSE(screen->Panel3->isHidden()) << "the document stays on the screen";
    }
}

TEST_F(OtherCaptureTest, ARefusedDetailsSaveKeepsTheTypedDetails) {
    // The trigger makes every insert into zev_other fail with a server error, so the details save
    // fails at the database.
    execute(QStringLiteral("CREATE TRIGGER refuse_other BEFORE INSERT ON zev_other FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the archive'"));
    auto screen = openCapture(backupRoot);
    Dialogs().answer(mrOk);
    saveDetails(*screen, QStringLiteral("ใบเสร็จ"));
    ASSERT_EQ(Dialogs().texts().size(), 1);
    // The message shown carries the server's error text.
    EXPECT_TRUE(Dialogs().texts().first().contains(QLatin1String("refused by the archive")));
    Dialogs().clear();
    EXPECT_TRUE(screen->Panel3->isHidden());
    EXPECT_TRUE(screen->cxButton8->isEnabled());
    // The typed title survives the failure, so pressing cxButton8 again retries without retyping.
    EXPECT_EQ(screen->cxDBTextEdit1->text(), QStringLiteral("ใบเสร็จ"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from zev_other")).toInt(), 0);

    execute(QStringLiteral("DROP TRIGGER refuse_other"));
    screen->cxButton8->click();
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_FALSE(screen->Panel3->isHidden());
    // The retry keeps other_id 41, the id taken when the screen opened.
    EXPECT_EQ(rows(QStringLiteral("select other_id, document_title from zev_other")),
              QStringList{"41|ใบเสร็จ"});
}

TEST_F(OtherCaptureTest, ASecondSaveAfterAFailureReplacesThePdfAndTheBackup) {
    auto screen = openCapture(backupRoot);
    saveDetails(*screen, QStringLiteral("ใบเสร็จ"));
    loadPages(*screen, {300});
    touch(backupRoot); // the backup folder cannot be made
    // Two answers are queued because the failing save shows two messages, and the second one names
    // backupRoot.
    Dialogs().answer(mrOk);
    Dialogs().answer(mrOk);
    screen->cxButton7->click();
    ASSERT_EQ(Dialogs().texts().size(), 2);
    EXPECT_TRUE(Dialogs().texts()[1].contains(backupRoot)) << Dialogs().texts()[1].toStdString();
    Dialogs().clear();
    // The monthly row was already written with one page before the backup failed, and the page
    // file waits in the work folder.
    EXPECT_EQ(monthlyRows(January), QStringList{"701|2024|01|41|ใบเสร็จ|1|1|1"});
    EXPECT_EQ(FolderEntries(OtherWorkFolder()), QStringList{"zev_other_41.tif"});
    EXPECT_EQ(screen->fother_id, 41) << "the document stays on the screen";

    QFile::remove(backupRoot);
    // The second load adds a page to the one still in the view, so the retry saves two pages.
    loadPages(*screen, {260});
    saveDocument(*screen);
    EXPECT_EQ(Dialogs().texts(), QStringList{"Save Confirm !"});
    // The retry rewrites the same monthly key, 701, with a page count of 2 instead of adding a
    // row.
    EXPECT_EQ(monthlyRows(January), QStringList{"701|2024|01|41|ใบเสร็จ|1|2|1"});
    // The 260-pixel page gives 260 / 200 x 72 = 93.6 points, listed as 94.
    EXPECT_EQ(pdfSizes(January), (QStringList{"108x14", "94x14"}));
    EXPECT_EQ(PageWidths(backupFile(QStringLiteral("2024_01"), 41)), (std::vector<int>{300, 260}));
    EXPECT_EQ(FolderEntries(OtherWorkFolder()), QStringList());
    EXPECT_EQ(FolderEntries(backupRoot + QStringLiteral("/other/2024_01")), QStringList{"zev_other_41.tif"});
    // other_id 42 comes from the next document started after the save; other_year_month_id stays
    // at 701 because the retry took no new key.
    EXPECT_EQ(counters(), (QStringList{"other_id|42", "other_year_month_id|701"}));
}

TEST_F(OtherCaptureTest, AnArchiveWithoutHnLeavesTheHnBoxDisabled) {
    // Without the hn column the hn box stays disabled, while money type stays enabled and the save
    // still succeeds.
    execute(QStringLiteral("ALTER TABLE zev_other DROP COLUMN hn"));
    auto screen = openCapture(backupRoot);
    EXPECT_FALSE(screen->cxDBTextEdit3->isEnabled());
    EXPECT_TRUE(screen->cxDBLookupComboBox4->isEnabled()) << "money_type is there";
    saveDetails(*screen, QStringLiteral("ใบเสร็จ"));
    loadPages(*screen, {300});
    saveDocument(*screen);
    EXPECT_EQ(Dialogs().texts(), QStringList{"Save Confirm !"});
    EXPECT_EQ(monthlyRows(January), QStringList{"701|2024|01|41|ใบเสร็จ|1|1|1"});
}

TEST_F(OtherCaptureTest, DetailsAreRequiredBeforeTheScanner) {
    const struct {
        QString title;
        QString type;
        QString message;
    } cases[] = {
        {"", "1", "invalid ชื่อเอกสาร ! "},
        {"ใบเสร็จ", "", "invalid ประเภทเอกสาร ! "},
    };
    for (const auto& c : cases) {
        // Each case opens its own screen, so the second case starts with no title typed or type
        // chosen in the first.
        auto screen = openCapture(backupRoot);
        if (!c.title.isEmpty())
            TypeInto(screen->cxDBTextEdit1, c.title);
        if (!c.type.isEmpty())
            choose(screen->cxDBLookupComboBox1, c.type);
        Dialogs().answer(mrOk);
        screen->cxButton8->click();
        EXPECT_EQ(Dialogs().texts(), QStringList{c.message});
        Dialogs().clear();
        EXPECT_TRUE(screen->Panel3->isHidden());
    }
    // The refused check wrote no zev_other row in either case.
    EXPECT_EQ(value(QStringLiteral("select count(*) from zev_other")).toInt(), 0);
}

TEST_F(OtherCaptureTest, PageMenuActsOnTheSelectedPage) {
    const struct {
        const char* item;
        QList<QSize> sizes;
    } cases[] = {
        {"N901", {QSize(300, 40), QSize(41, 250)}},
        {"N1801", {QSize(300, 40), QSize(250, 41)}},
        {"N1", {QSize(250, 41), QSize(300, 40)}},
        {"RemovePage1", {QSize(300, 40)}},
    };
    auto screen = openCapture(backupRoot);
    saveDetails(*screen, QStringLiteral("ใบเสร็จ"));
    for (const auto& c : cases) {
        // cxButton3 is pressed before each load; since each case expects exactly the two fresh
        // pages, it must leave the view empty.
        screen->cxButton3->click();
        loadPages(*screen, {300, 250});
        PageList& pages = screen->ImageEnMView1->pages();
        // The second page, 250 x 41, is current, so the menu item acts on it: N901 turns it into
        // 41 x 250, N1801 keeps its size, N1 moves it to the front, and RemovePage1 leaves only
        // the first page.
        pages.setCurrent(1);
        Part<QAction>(*screen, c.item)->trigger();
        QList<QSize> sizes;
        for (int i = 0; i < pages.count(); ++i)
            sizes.append(pages.pageSize(i));
        EXPECT_EQ(sizes, c.sizes) << c.item;
    }
}

TEST_F(OtherCaptureTest, ListsTodaysDocumentsNumberedFromOne) {
    // Uses the real current date, because the listing shows documents dated today.
    const QDate today = QDate::currentDate();
    addDocument(5, QStringLiteral("สัญญา"), "2", "", today);
    addDocument(6, QStringLiteral("ใบเสร็จ"), "1", "", today);
    // This document is dated yesterday, so it must not be listed.
    addDocument(7, QStringLiteral("เมื่อวาน"), "1", "", today.addDays(-1));
    auto screen = openCapture(backupRoot);
    const DataGridModel& grid = *screen->cxGrid1->Model();
    QStringList ids, documents;
    for (int row = 0; row < grid.rowCount(); ++row) {
        // Column 0 numbers the rows from 1 instead of showing other_id 5 and 6.
        ids.append(grid.DisplayText(row, 0));
        documents.append(grid.DisplayText(row, 1) + "|" + grid.DisplayText(row, 2));
    }
    // Sorted so the check does not rely on the grid's row order; the type column shows the lookup
    // text other N.
    documents.sort();
    EXPECT_EQ(ids, (QStringList{"1", "2"}));
    EXPECT_EQ(documents, (QStringList{"สัญญา|other 2", "ใบเสร็จ|other 1"}));
    EXPECT_EQ(screen->cxGrid1->FooterText(), QStringLiteral("2"));
}

} // namespace
