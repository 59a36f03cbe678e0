/*
 * Tests for the IPD viewer screen. The fixture stores two admissions, two categories, two visits
 * and two page documents in the March table, then opens the viewer on 10 March with admission An
 * selected. Each test drives the screen through its double-click handlers, actions or buttons. It
 * then checks the pdf column that storedPdf reads, the work files, the viewer and thumbnail page
 * counts, the recorded dialogs and the user history rows. Modals().expect handlers are used up in
 * the order they were queued, so each test queues them just before the click that opens that
 * dialog.
 */
#include "archive/report_ipd_u.h"
#include "archive/visit_cover_sheet_u.h"
#include "archive/zev_export_pdf_ipd_u.h"
#include "core/screen_names.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/pdf_view.h"
#include "platform/imaging/pdf_writer.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/clock.h"
#include "platform/ui/data_grid.h"
#include "tests/capture/preview_scan_ipd_fixture.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/widget_parts.h"

#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>

namespace {

// The day the viewer is opened on, and the fixed clock's day when the screen is shown.
const QDate March10(2024, 3, 10);
// Archive table that holds the month's documents; storedPdf reads its pdf column by year_month_id.
const QString March = QStringLiteral("zev_ipd_2024_03");
const QString An = QStringLiteral("670000001");
const QString Hn = QStringLiteral("1001");

// 250 x 100 pixels at 200 dpi are 90 x 36 points; 101 x 300 are 36.36 x 108.
const QList<StoredPage> ThreePages = {{QSize(250, 100), 40}, {QSize(101, 300), 120}, {QSize(250, 100), 200}};

// PdfPageSizes takes a path, so the bytes are written to a test file first; the result is each
// page's size in points.
std::vector<QSizeF> pageSizes(const QByteArray& pdf) {
    return PdfPageSizes(WriteTestFile(QStringLiteral("check.pdf"), pdf));
}

// Fixture whose SetUp leaves a viewer open with An selected and nothing viewed yet, so no history
// rows or stored PDFs exist when a test starts.
class IpdViewerView : public PreviewScanIpdTest {
protected:
    void SetUp() override {
        PreviewScanIpdTest::SetUp();
        addAdmission({An, Hn, QStringLiteral("2024-03-10")});
        // The second admission has no visits or documents here, so tests can add their own for it.
        addAdmission({QStringLiteral("670000002"), QStringLiteral("1002"), QStringLiteral("2024-03-10")});
        addCategory(QStringLiteral("01"), QStringLiteral("ใบสั่งยา"));
        addCategory(QStringLiteral("02"), QStringLiteral("ปรอท"));
        addVisit(1, An, Hn, QStringLiteral("01"), QStringLiteral("01"));
        addVisit(2, An, Hn, QStringLiteral("01"), QStringLiteral("02"));
        // Stored out of key order: a view takes the rows by their key.
        addDocument(March, 12, An, Hn, QStringLiteral("01"), QStringLiteral("02"),
                    pageFile({{QSize(50, 50)}}));
        // Document 11 holds the three ThreePages pages, in category 01; most tests view this one.
        addDocument(March, 11, An, Hn, QStringLiteral("01"), QStringLiteral("01"), pageFile(ThreePages));
        // openViewer and selectAdmission are fixture helpers; the screen stays owned by the
        // fixture until the test ends.
        screen = openViewer(March10);
        selectAdmission(*screen, An);
    }

    std::unique_ptr<Tpreview_scan_ipd_f> screen;
};

// Viewing the admission builds a PDF from document 11's pages and stores it, but leaves document
// 12 unstored. The page sizes follow the 200 dpi rule in the ThreePages comment: 250 px × 72 / 200
// = 90 pt.
TEST_F(IpdViewerView, FirstViewStoresThePdf) {
    screen->cxGrid1DBTableView1CellDblClick();
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    const QByteArray stored = storedPdf(March, 11);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(ReadWorkFile(kIpdViewerPdfFile), stored);
    EXPECT_EQ(storedPdf(March, 12), QByteArray());
    const QString file = WriteTestFile(QStringLiteral("stored.pdf"), stored);
    const std::vector<QSizeF> sizes = PdfPageSizes(file);
    // Pages keep their stored order and their own orientation: wide, tall, wide.
    EXPECT_EQ(sizes, (std::vector<QSizeF>{{90, 36}, {36, 108}, {90, 36}}));
    for (const ListedImage& image : ListPdfImages(file)) {
        EXPECT_EQ(image.color, QStringLiteral("gray"));
        EXPECT_EQ(image.bitsPerComponent, 8);
        EXPECT_EQ(image.encoding, QStringLiteral("jpeg"));
    }
    // The stored file must also pass the qpdf structure check, not just open.
    EXPECT_TRUE(QpdfCheckClean(file));
    EXPECT_EQ(screen->ImageEnMView1->pages().count(), 3);
    EXPECT_EQ(screen->dxPDFViewer1->pageCount(), 3);
    EXPECT_TRUE(screen->pdfViewerShown());
    EXPECT_TRUE(screen->cxButton3->isEnabled());
    EXPECT_TRUE(screen->cxGrid1->isEnabled());
    EXPECT_EQ(screen->ProgressBar1->value(), 100);
    // The category list holds both categories of An's visits, with category 01 on the current row.
    EXPECT_EQ(screen->zev_ipd_category_cds.RecordCount(), 2);
    EXPECT_EQ(screen->zev_ipd_category_cds.FieldByName(QStringLiteral("ipd_category_name")).AsString(),
              QStringLiteral("ใบสั่งยา"));
    // One history row per view, with the HN first and the AN last.
    EXPECT_EQ(history(), (QStringList{"view-ipd|1001||670000001"}));
}

// A PDF already in the pdf column is shown as it is, with no thumbnails because no pages were
// read. The reset action rebuilds it from the page file and overwrites the column, and a later
// view keeps the rebuilt bytes.
TEST_F(IpdViewerView, StoredPdfShownResetRebuilds) {
    const QByteArray other = OneGreyPagePdf();
    // The replacement PDF goes in as a hex literal so its bytes reach the column unchanged.
    archiveExecute("update " + March + " set pdf = 0x" + QString::fromLatin1(other.toHex()) +
                   " where year_month_id = 11");
    screen->cxGrid1DBTableView1CellDblClick();
    EXPECT_EQ(storedPdf(March, 11), other);
    EXPECT_EQ(ReadWorkFile(kIpdViewerPdfFile), other);
    EXPECT_EQ(screen->dxPDFViewer1->pageCount(), 1);
    EXPECT_EQ(screen->ImageEnMView1->pages().count(), 0);

    screen->resettemp1->trigger();
    const QByteArray rebuilt = storedPdf(March, 11);
    EXPECT_EQ(pageSizes(rebuilt).size(), 3u);
    EXPECT_EQ(ReadWorkFile(kIpdViewerPdfFile), rebuilt);
    EXPECT_EQ(screen->dxPDFViewer1->pageCount(), 3);
    EXPECT_EQ(screen->ImageEnMView1->pages().count(), 3);

    screen->cxGrid1DBTableView1CellDblClick();
    EXPECT_EQ(storedPdf(March, 11), rebuilt);
    // The reset also writes a view-ipd row, so two views and one reset give three rows.
    EXPECT_EQ(history(), (QStringList{"view-ipd|1001||670000001", "view-ipd|1001||670000001",
                                      "view-ipd|1001||670000001"}));
}

// A category view before any admission view is refused with a message and logs nothing.
TEST_F(IpdViewerView, CategoryViewShowsItsDocument) {
    Dialogs().acceptMessages();
    screen->cxGrid2DBTableView1CellDblClick();
    EXPECT_EQ(Dialogs().texts(), (QStringList{"invalid category !"}));
    EXPECT_TRUE(history().isEmpty());

    screen->cxGrid1DBTableView1CellDblClick();
    QTableView* categories = screen->cxGrid2->View();
    // Row 1 is category 02, whose document 12 has a single 50 × 50 px page: 50 × 72 / 200 = 18 pt
    // square.
    categories->setCurrentIndex(categories->model()->index(1, 0));
    screen->cxGrid2DBTableView1CellDblClick();
    EXPECT_EQ(screen->dxPDFViewer1->pageCount(), 1);
    EXPECT_EQ(pageSizes(storedPdf(March, 12)), (std::vector<QSizeF>{{18, 18}}));
    EXPECT_EQ(history(), (QStringList{"view-ipd|1001||670000001", "view-ipd-category|1001||670000001"}));
}

// Driven with real mouse events. After An is viewed and admission b is only single-clicked, the
// category list still belongs to An, so each row opens An's document and never b's. Row 2 is
// category 07, which has no master row, and it still opens document 14.
TEST_F(IpdViewerView, ACategoryOpensTheAdmissionItsListBelongsTo) {
    const QString b = QStringLiteral("670000002");
    addVisit(3, b, QStringLiteral("1002"), QStringLiteral("01"), QStringLiteral("02"));
    addDocument(March, 13, b, QStringLiteral("1002"), QStringLiteral("01"), QStringLiteral("02"),
                pageFile({{QSize(250, 100)}, {QSize(250, 100)}}));
    addVisit(4, An, Hn, QStringLiteral("01"), QStringLiteral("07")); // no master row
    addDocument(March, 14, An, Hn, QStringLiteral("01"), QStringLiteral("07"), pageFile({{QSize(101, 300)}}));
    // The clock is fixed only while the screen is shown, then restored so later code sees the real
    // time.
    SetClock([] { return QDateTime(March10, QTime(9, 0)); });
    screen->show();
    SetClock({});
    QTableView* admissions = screen->cxGrid1->View();
    // Finds an admission's row by its AN in the listed column and returns the centre of its first
    // cell for mouse events.
    const auto admissionCell = [&](const QString& an) {
        const int row = int(listed(*screen, QStringLiteral("an")).indexOf(an));
        return admissions->visualRect(admissions->model()->index(row, 0)).center();
    };
    DoubleClick(admissions->viewport(), admissionCell(An));
    QTest::mouseClick(admissions->viewport(), Qt::LeftButton, {}, admissionCell(b));
    const struct {
        int row;
        std::vector<QSizeF> pages;
    } cases[] = {{1, {{18, 18}}}, {2, {{36, 108}}}};
    QTableView* categories = screen->cxGrid2->View();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        DoubleClick(categories->viewport(),
                    categories->visualRect(categories->model()->index(c.row, 0)).center());
        EXPECT_TRUE(Dialogs().texts().isEmpty());
        EXPECT_EQ(pageSizes(ReadWorkFile(kIpdViewerPdfFile)), c.pages);
    }
    // Read straight from the table, the history rows show their hn and an columns: one view and
    // two category views, all for An.
    EXPECT_EQ(
        ClientRows(QStringLiteral("primary"), archiveDatabase,
                   QStringLiteral("select detail, hn, an from zev_user_history order by user_history_id")),
        (QStringList{"view-ipd|1001|670000001", "view-ipd-category|1001|670000001",
                     "view-ipd-category|1001|670000001"}));
    EXPECT_EQ(storedPdf(March, 13), QByteArray()) << "the other admission's document was not viewed";
}

// An admission from April with no document: viewing it creates the April table. It empties the
// viewer and thumbnails, disables the save button and deletes the work PDF, and writes no history
// row.
TEST_F(IpdViewerView, NoDocumentEmptiesTheViewer) {
    addAdmission({QStringLiteral("670000005"), QStringLiteral("1005"), QStringLiteral("2024-04-02")});
    screen->cxGrid1DBTableView1CellDblClick();
    ASSERT_EQ(screen->dxPDFViewer1->pageCount(), 3);
    // Typing the AN and firing the date-change handler reloads the list so the new admission is in
    // it.
    screen->an_search->setText(QStringLiteral("670000005"));
    screen->vstdatePropertiesChange();
    selectAdmission(*screen, QStringLiteral("670000005"));
    screen->cxGrid1DBTableView1CellDblClick();
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_EQ(archiveRows(QStringLiteral("show tables like 'zev\\_ipd\\_2024\\_04'")),
              (QStringList{"zev_ipd_2024_04"}));
    EXPECT_TRUE(screen->dxPDFViewer1->isEmpty());
    EXPECT_EQ(screen->ImageEnMView1->pages().count(), 0);
    EXPECT_FALSE(screen->cxButton3->isEnabled());
    EXPECT_FALSE(QFile::exists(Tpreview_scan_ipd_f::WorkFile(kIpdViewerPdfFile)));
    EXPECT_TRUE(screen->cxGrid1->isEnabled());
    EXPECT_EQ(history(), (QStringList{"view-ipd|1001||670000001"}));
}

// An admission with an empty fourth field and one without a discharge date are each refused with
// their own message. Both grids stay usable, no table named zev_ipd__ is created and no history is
// written.
TEST_F(IpdViewerView, RefusalsLeaveTheScreenUsable) {
    addAdmission(
        {QStringLiteral("670000006"), QStringLiteral("1006"), QStringLiteral("2024-03-10"), QString()});
    addAdmission({QStringLiteral("670000007"), QStringLiteral("1007"), QString()});
    struct Case {
        const char* an;
        QString text;
    };
    const Case cases[] = {
        {"670000006", QStringLiteral("invalid spclty !")},
        {"670000007", QStringLiteral("invalid dchdate !")},
    };
    Dialogs().acceptMessages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.an);
        // Messages are cleared per case so each case checks only its own.
        Dialogs().clear();
        screen->an_search->setText(QString::fromLatin1(c.an));
        screen->vstdatePropertiesChange();
        selectAdmission(*screen, QString::fromLatin1(c.an));
        screen->cxGrid1DBTableView1CellDblClick();
        EXPECT_EQ(Dialogs().texts(), (QStringList{c.text}));
        EXPECT_TRUE(screen->cxGrid1->isEnabled());
        EXPECT_TRUE(screen->cxGrid2->isEnabled());
    }
    EXPECT_TRUE(archiveRows(QStringLiteral("show tables like 'zev\\_ipd\\_\\_'")).isEmpty());
    EXPECT_TRUE(history().isEmpty());
}

// Saving before anything is viewed opens no file dialog. After a view, the first save dialog is
// rejected and gives "Save file Error". The second selects the target and gives "success", and the
// file written equals the stored PDF.
TEST_F(IpdViewerView, SavesTheShownPdf) {
    Dialogs().acceptMessages();
    screen->cxButton3Click();
    EXPECT_TRUE(Modals().opened().isEmpty());

    screen->cxGrid1DBTableView1CellDblClick();
    const QString target = TestHome() + QStringLiteral("/saved.pdf");
    QString title;
    Modals().expect(QStringLiteral("QFileDialog"), [](QDialog&) { return int(QDialog::Rejected); });
    Modals().expect(QStringLiteral("QFileDialog"), [&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        title = files.windowTitle();
        files.selectFile(target);
        return int(QDialog::Accepted);
    });
    screen->cxButton3->click();
    screen->cxButton3->click();
    EXPECT_EQ(title, QStringLiteral("save to pdf"));
    EXPECT_EQ(Dialogs().texts(), (QStringList{"Save file Error", "success"}));
    EXPECT_EQ(readAll(target), storedPdf(March, 11));
}

// Both export actions report the path they wrote. The exported PDF keeps the page sizes but holds
// 1-bit images, while the page file keeps each page's grey level as stored.
TEST_F(IpdViewerView, ExportsBilevelPdfAndPageFile) {
    Dialogs().acceptMessages();
    screen->cxGrid1DBTableView1CellDblClick();
    screen->exportPDF1->trigger();
    screen->exportTiff1->trigger();
    const QString pdf = Tpreview_scan_ipd_f::WorkFile(kIpdViewerPdfFile);
    const QString tiff = Tpreview_scan_ipd_f::WorkFile(kIpdViewerTiffFile);
    EXPECT_EQ(Dialogs().texts(), (QStringList{pdf, tiff}));
    EXPECT_EQ(PdfPageSizes(pdf), (std::vector<QSizeF>{{90, 36}, {36, 108}, {90, 36}}));
    for (const ListedImage& image : ListPdfImages(pdf))
        EXPECT_EQ(image.bitsPerComponent, 1);
    EXPECT_EQ(PageGreys(tiff), (QList<int>{40, 120, 200}));
}

// The print wizard prints the three pages. The viewer's print action puts each page on an A4 sheet
// in points: wide pages get a landscape sheet (842 × 595) and the tall one a portrait sheet. The
// thumbnail print opens a preview named "Thumbnails", and closing the screen with cxButton1
// deletes the pages work file.
TEST_F(IpdViewerView, PrintsEachPageOnceAndCleansUp) {
    screen->cxGrid1DBTableView1CellDblClick();
    // Viewing writes the pages work file that the close at the end should remove.
    ASSERT_TRUE(QFile::exists(Tpreview_scan_ipd_f::WorkFile(kIpdViewerPagesFile)));
    const QString printed = TestHome() + QStringLiteral("/printed.pdf");
    Modals().expect(QStringLiteral("QPrintDialog"), [&](QDialog& dialog) {
        QPrinter& printer = *static_cast<QPrintDialog&>(dialog).printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return int(QDialog::Accepted);
    });
    screen->PrintWizard1->trigger();
    EXPECT_EQ(PdfPageSizes(printed).size(), 3u);

    // The viewer's print action: every page on an A4 sheet.
    const QString sheets = TestHome() + QStringLiteral("/sheets.pdf");
    Modals().expect(QStringLiteral("QPrintDialog"), [&](QDialog& dialog) {
        QPrinter& printer = *static_cast<QPrintDialog&>(dialog).printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(sheets);
        return int(QDialog::Accepted);
    });
    screen->dxPDFViewer1->action(PdfViewAction::Print)->trigger();
    const std::vector<QSizeF> a4 = PdfPageSizes(sheets);
    ASSERT_EQ(a4.size(), 3u);
    // The wide pages turn the sheet.
    const std::vector<QSizeF> expected{{842, 595}, {595, 842}, {842, 595}};
    for (size_t i = 0; i < a4.size(); ++i) {
        // A tolerance of 1 pt allows for rounding in the A4 size.
        EXPECT_NEAR(a4[i].width(), expected[i].width(), 1) << i;
        EXPECT_NEAR(a4[i].height(), expected[i].height(), 1) << i;
    }

    QString task;
    // Rejecting the preview prints nothing; only the printer's document name is read.
    Modals().expect(QStringLiteral("QPrintPreviewDialog"), [&](QDialog& dialog) {
        task = static_cast<QPrintPreviewDialog&>(dialog).printer()->docName();
        return int(QDialog::Rejected);
    });
    screen->Print1->trigger();
    EXPECT_EQ(task, QStringLiteral("Thumbnails"));
    screen->cxButton1->click();
    EXPECT_FALSE(QFile::exists(Tpreview_scan_ipd_f::WorkFile(kIpdViewerPagesFile)));
}

// The admission's row clicked in the shown viewer's list after finding it by its AN.
void chooseAdmission(Tpreview_scan_ipd_f& screen, const QString& an) {
    // Return after typing the AN runs the search, which must leave exactly one row. An ASSERT
    // failure here returns from this helper only.
    QTest::keyClicks(screen.an_search, an);
    QTest::keyClick(screen.an_search, Qt::Key_Return);
    QTableView* list = screen.cxGrid1->View();
    ASSERT_EQ(list->model()->rowCount(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
}

// Each button opens its screen as a modal dialog with the expected caption. The handler answers
// mrCancel, and the dialog must be destroyed after it closes, which the destroyed signal proves.
TEST_F(IpdViewerView, TheButtonsOpenTheExportAndTheDocumentList) {
    RegisterScreenClass<Tzev_export_pdf_ipd_f>(ScreenName::IpdPdfExport);
    RegisterScreenClass<Treport_ipd_f>(ScreenName::IpdDocumentList);
    screen->show();
    const struct {
        QPushButton* button;
        QString screenClass;
        QString caption;
    } cases[] = {
        {screen->cxButton5, "Tzev_export_pdf_ipd_f", "ส่งออก PDF [เลือก AN]"},
        {screen->cxButton2, "Treport_ipd_f", "report_ipd_f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenClass.toStdString());
        QString caption;
        bool freed = false;
        // The expected class name matches the dialog the screen opens, and the connection records
        // when it is freed.
        Modals().expect(c.screenClass, [&](QDialog& opened) {
            caption = opened.windowTitle();
            QObject::connect(&opened, &QObject::destroyed, [&] { freed = true; });
            return int(mrCancel);
        });
        QTest::mouseClick(c.button, Qt::LeftButton);
        // The last opened modal must be this case's screen class.
        EXPECT_EQ(Modals().opened().value(Modals().opened().size() - 1), c.screenClass);
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(freed);
    }
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

// Opening the cover sheet from the list's context menu for an admission with no discharge date
// shows an empty date label and no message. The patient name is the title and first name joined,
// then a space and the last name.
TEST_F(IpdViewerView, AConfidentialMarkOfAnAdmissionNotDischargedShowsAnEmptyDate) {
    RegisterScreenClass<Tvisit_cover_sheet_f>(ScreenName::ConfidentialVisitEdit);
    addAdmission({QStringLiteral("670000007"), QStringLiteral("1007"), QString()});
    addVisit(3, QStringLiteral("670000007"), QStringLiteral("1007"), QStringLiteral("01"),
             QStringLiteral("01"));
    archiveExecute(QStringLiteral("insert into zev_patient (patient_id, hn, pname, fname, lname) values "
                                  "(7, '1007', 'นาง', 'สมศรี', 'มีสุข')"));
    screen->show();
    chooseAdmission(*screen, QStringLiteral("670000007"));
    QStringList shown;
    Modals().expect(QStringLiteral("Tvisit_cover_sheet_f"), [&](QDialog& dialog) {
        // The dialog is shown so its labels are filled before they are read.
        dialog.show();
        for (const char* label : {"hn_show", "vn_an_show", "ptname_show", "vstdate_show", "spclty_show"})
            shown.append(Part<QLabel>(dialog, label)->text());
        return int(mrCancel);
    });
    QWidget* list = screen->cxGrid1->View()->viewport();
    ASSERT_TRUE(ChooseFromContextMenu(*list, QPoint(10, 10), screen->Visit1));
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('|').toStdString();
    EXPECT_EQ(shown, (QStringList{"1007", "670000007", "นางสมศรี มีสุข", "", "ประเภท1"}));
}

} // namespace
