/*
 * Tests the inpatient PDF export screen and its name helper. A search by HN or AN fills a grid
 * from zev_visit_ipd rows. The memo holds "AN-category" lines. Three buttons export the focused
 * row, one file per line, or combined "_all" files into the export folder, and the folder is then
 * handed to the shell once. The fixture stores documents A (two categories), B, Missing (no
 * monthly row), NoMonth (empty month) and one under HN 2002. Exported files are checked by page
 * size in points, by embedded image kind and by shown pixels. The last tests cover file-name
 * cleaning and the remembered export folder.
 */
#include "archive/ipd_pdf_export.h"
#include "platform/os/app_paths.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/ini_file.h"
#include "tests/archive/ipd_export_fixture.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/platform/imaging/stored_page_files.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString A = QStringLiteral("670000001");
const QString B = QStringLiteral("670000002");
const QString Missing = QStringLiteral("670000003");
const QString NoMonth = QStringLiteral("670000004");

// Page sizes are in pixels. At 200 dpi, 200 px is one inch, or 72 points, so A1's first page
// exports as 72 × 36 pt.
const QList<QSize> A1 = {QSize(200, 100), QSize(150, 300)};
const QList<QSize> A2 = {QSize(250, 250)};
const QList<QSize> B1 = {QSize(100, 200), QSize(300, 100)};

class IpdPdfExportScreen : public IpdExportTest {
protected:
    void SetUp() override {
        IpdExportTest::SetUp();
        Dialogs().acceptMessages();
        addDocument({1, A, QStringLiteral("01"), A1});
        addDocument({2, A, QStringLiteral("02"), A2});
        addDocument({3, B, QStringLiteral("01"), B1});
        addDocument({4, Missing, QStringLiteral("01"), {}});
        // The month is empty here, so the document has a zev_visit_ipd row but no monthly table to
        // look in.
        addDocument({5,
                     NoMonth,
                     QStringLiteral("01"),
                     {},
                     QStringLiteral("1001"),
                     QStringLiteral("2024"),
                     QString()});
        // Stored under HN 2002, this document never appears in the searches for HN 1001.
        addDocument(
            {6, QStringLiteral("670000009"), QStringLiteral("01"), {QSize(10, 10)}, QStringLiteral("2002")});
    }

    void setLines(Tzev_export_pdf_ipd_f& screen, const QStringList& lines) {
        screen.cxMemo1->setPlainText(lines.join('\n'));
    }

    QStringList column(Tzev_export_pdf_ipd_f& screen, const QString& field) {
        QStringList values;
        // Values are read from the dataset by field name, not from the grid's columns.
        const int index = IndexOfField(screen.zev_visit_ipd_cds.FieldDefinitions(), field);
        for (int row = 0; row < screen.zev_visit_ipd_cds.RecordCount(); ++row)
            values.append(screen.zev_visit_ipd_cds.ValueAt(row, index).toString());
        return values;
    }

    void focusRow(Tzev_export_pdf_ipd_f& screen, int row) {
        QTableView* view = screen.cxGrid1->View();
        // Column 1 is used only to make the row current. The focused row is what the current-row
        // export uses.
        view->setCurrentIndex(view->model()->index(row, 1));
    }

    void unmark(Tzev_export_pdf_ipd_f& screen, int row) {
        QAbstractItemModel* model = screen.cxGrid1->View()->model();
        // The mark is the check state in column 0. setData must succeed, or the test stops.
        ASSERT_TRUE(model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole));
    }

    QString report() const { return Dialogs().texts().join(QStringLiteral("\n---\n")); }

    // One grey 8-bit JPEG image per page, as the stored-pages form writes them.
    void expectStoredPageImages(const QString& name, size_t pages) const {
        const std::vector<ListedImage> images = ListPdfImages(exportFolder() + '/' + name);
        EXPECT_EQ(images.size(), pages) << name.toStdString();
        for (const ListedImage& image : images) {
            EXPECT_EQ(image.color, QStringLiteral("gray"));
            EXPECT_EQ(image.bitsPerComponent, 8);
            EXPECT_EQ(image.encoding, QStringLiteral("jpeg"));
        }
    }
};

TEST_F(IpdPdfExportScreen, SearchListsTheDocumentsOfTheHnOrAnAllMarked) {
    struct Case {
        bool byHn;
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {true, QStringLiteral("1001"), {A + "-01", A + "-02", B + "-01", Missing + "-01", NoMonth + "-01"}},
        {false, A, {A + "-01", A + "-02"}},
        {false, QStringLiteral("1001"), {}},
    };
    for (const Case& c : cases) {
        auto screen = openScreen(c.text, c.byHn);
        QStringList lines;
        const QStringList ans = column(*screen, QStringLiteral("an"));
        const QStringList categories = column(*screen, QStringLiteral("category_id"));
        for (int i = 0; i < ans.size(); ++i)
            lines.append(ans[i] + '-' + categories[i]);
        EXPECT_EQ(lines, c.lines) << c.text.toStdString();
        // visit_ipd_id reads "1" on every listed row, whatever the stored id, which is how all
        // rows show as marked.
        EXPECT_EQ(column(*screen, QStringLiteral("visit_ipd_id")),
                  QStringList(c.lines.size(), QStringLiteral("1")));
    }
}

TEST_F(IpdPdfExportScreen, ListItemsTakeEveryRowOrTheMarkedOnesInListOrder) {
    auto screen = openScreen(QStringLiteral("1001"));
    // Rows 1 (A-02) and 3 (Missing) are unmarked. The marked-rows action then leaves three lines,
    // the every-row action restores five, and N1 empties the memo.
    unmark(*screen, 1);
    unmark(*screen, 3);
    screen->visit2Click();
    EXPECT_EQ(screen->exportLines(), (QStringList{A + "-01", B + "-01", NoMonth + "-01"}));
    screen->visit1Click();
    EXPECT_EQ(screen->exportLines(),
              (QStringList{A + "-01", A + "-02", B + "-01", Missing + "-01", NoMonth + "-01"}));
    screen->N1Click();
    EXPECT_TRUE(screen->exportLines().isEmpty());
    EXPECT_TRUE(screen->cxMemo1->isReadOnly());
}

TEST_F(IpdPdfExportScreen, CurrentRowExportTakesTheFocusedRowMarkedOrNot) {
    auto screen = openScreen(QStringLiteral("1001"));
    // The memo names B-01 and row 1 is unmarked, yet the export takes the focused row A-02. The
    // file is named AN, underscore, category.
    setLines(*screen, {B + "-01"});
    unmark(*screen, 1);
    focusRow(*screen, 1);
    screen->cxButton1Click();
    EXPECT_EQ(exportedFiles(), QStringList{A + "_02.pdf"});
    EXPECT_EQ(pagesOf(A + "_02.pdf"), PointSizes({A2}));
    expectStoredPageImages(A + "_02.pdf", size_t(A2.size()));
    EXPECT_EQ(opened, QStringList{exportFolder()});
    // The report names the full path of the written file.
    EXPECT_TRUE(report().contains(exportFolder() + '/' + A + "_02.pdf")) << report().toStdString();
}

TEST_F(IpdPdfExportScreen, AfterASearchTheHighlightedRowIsTheOneExported) {
    auto screen = openScreen(QStringLiteral("1001"));
    screen->show();
    QTableView* view = screen->cxGrid1->View();
    const auto highlighted = [view] {
        QList<int> rows;
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    };
    // The first search highlights row 0. After row 3 is clicked, searching again moves the
    // highlight back to row 0, and the export follows that highlight.
    EXPECT_EQ(highlighted(), QList<int>{0}) << "the first search";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(3, 1)).center());
    ASSERT_EQ(highlighted(), QList<int>{3});
    QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
    ASSERT_EQ(highlighted(), QList<int>{0}) << "the search again";
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    const QString an = view->model()->index(0, 1).data().toString();
    const QString category = view->model()->index(0, 3).data().toString();
    EXPECT_EQ(exportedFiles(), QStringList{an + '_' + category + ".pdf"});
}

TEST_F(IpdPdfExportScreen, SecondExportOverwritesItsFile) {
    auto screen = openScreen(QStringLiteral("1001"));
    focusRow(*screen, 0);
    screen->PDF1Click();
    ASSERT_EQ(pagesOf(A + "_01.pdf"), PointSizes({A1}));
    // The stored pages of A-01 are replaced by A2's through document 7, whose visit row is then
    // removed, so the list is unchanged. The second export rewrites A_01.pdf with A2's page and
    // adds no second file.
    archive->Execute(QStringLiteral("delete from zev_ipd_2024_03 where year_month_id = 1"));
    addDocument({7, A, QStringLiteral("01"), A2});
    archive->Execute(QStringLiteral("delete from zev_visit_ipd where visit_ipd_id = 7"));
    screen->PDF1Click();
    EXPECT_EQ(pagesOf(A + "_01.pdf"), PointSizes({A2}));
    EXPECT_EQ(exportedFiles(), QStringList{A + "_01.pdf"});
}

TEST_F(IpdPdfExportScreen, CombinedExportWritesTheFilesOfTheBackwardWalk) {
    struct Case {
        const char* name;
        QStringList lines;
        QMap<QString, QList<QList<QSize>>> files;
        QStringList reported;
    };
    // The lines are walked from the last one back. Each line's pages are placed in front of those
    // already gathered, and the file of that line's AN is written again. An AN's file therefore
    // ends up holding the pages from its earliest line to the end of the list. For "A, B, A",
    // A_all holds A1, B1, A2 and B_all holds B1, A2. Lines without a stored document are skipped
    // and reported, and a line without a category is reported as "AN:".
    const Case cases[] = {
        {"one document", {A + "-01"}, {{A + "_all.pdf", {A1}}}, {}},
        {"A, A, B",
         {A + "-01", A + "-02", B + "-01"},
         {{A + "_all.pdf", {A1, A2, B1}}, {B + "_all.pdf", {B1}}},
         {}},
        {"A, B, A",
         {A + "-01", B + "-01", A + "-02"},
         {{A + "_all.pdf", {A1, B1, A2}}, {B + "_all.pdf", {B1, A2}}},
         {}},
        {"missing row after a written line",
         {A + "-01", Missing + "-01", B + "-01"},
         {{A + "_all.pdf", {A1, B1}}, {B + "_all.pdf", {B1}}},
         {Missing + "-01"}},
        {"empty month, a line of no document, a line without category",
         {NoMonth + "-01", A + "-09", A, A + "-02"},
         {{A + "_all.pdf", {A2}}},
         {NoMonth + "-01", A + "-09", A + ":"}},
    };
    for (const Case& c : cases) {
        // Each case starts with no folder, no recorded openings and no messages.
        QDir(exportFolder()).removeRecursively();
        opened.clear();
        Dialogs().clear();
        auto screen = openScreen(QStringLiteral("1001"));
        setLines(*screen, c.lines);
        screen->cxButton6Click();
        EXPECT_EQ(exportedFiles(), QStringList(c.files.keys())) << c.name;
        for (auto file = c.files.begin(); file != c.files.end(); ++file) {
            EXPECT_EQ(pagesOf(file.key()), PointSizes(file.value()))
                << c.name << " " << file.key().toStdString();
            // Each exported page carries exactly one image, so the image count equals the page
            // count.
            expectStoredPageImages(file.key(), PointSizes(file.value()).size());
        }
        for (const QString& line : c.reported)
            EXPECT_TRUE(report().contains(line)) << c.name << ": " << report().toStdString();
        EXPECT_EQ(opened, QStringList{exportFolder()}) << c.name;
    }
}

TEST_F(IpdPdfExportScreen, CombinedPagesAfterTheFirstFoundDocumentTakeTwoHundredDpi) {
    const QList<QSize> scan = {QSize(300, 150)};
    // Document 8 is stored at 100 dpi, as a plain grey TIFF rather than an import page file.
    addDocument({8, B, QStringLiteral("03"), scan, QStringLiteral("1001"), QStringLiteral("2024"),
                 QStringLiteral("03"), QStringLiteral("2024-03-10"), 100});
    auto screen = openScreen(QStringLiteral("1001"));
    setLines(*screen, {B + "-01", B + "-03"});
    // The walk is backward, so B-03 is found first and keeps its 100 dpi: 300 px becomes 3 in, or
    // 216 pt. B-01 is at 200 dpi anyway.
    screen->cxButton6Click();
    const std::vector<QSizeF> first = PointSizes({B1});
    std::vector<QSizeF> expected = first;
    expected.push_back(PointSizes({scan}, 100).front());
    EXPECT_EQ(pagesOf(B + "_all.pdf"), expected);
    setLines(*screen, {B + "-03", B + "-01"});
    // Now B-01 is found first and B-03 comes after it, so the scan is sized at 200 dpi: 300 × 150
    // px becomes 108 × 54 pt.
    screen->cxButton6Click();
    expected = PointSizes({scan, B1});
    EXPECT_EQ(pagesOf(B + "_all.pdf"), expected);
    setLines(*screen, {B + "-03"});
    // A single-document export keeps the stored 100 dpi.
    screen->cxButton4Click();
    EXPECT_EQ(pagesOf(B + "_03.pdf"), PointSizes({scan}, 100));
}

TEST_F(IpdPdfExportScreen, ExportedPagesShowTheStoredPixels) {
    const QString an = QStringLiteral("670000010");
    const StoredPageKind kinds[] = {StoredPageKind::Grey, StoredPageKind::Colour, StoredPageKind::RgbStrips};
    std::vector<std::vector<PageGrey>> stored;
    QStringList lines;
    // Each kind is written as a page file, stored as it is under categories 01 to 03 of one AN,
    // and its grey values are kept to compare against the exported PDFs.
    for (const StoredPageKind kind : kinds) {
        const int n = int(stored.size()) + 1;
        const QString file = TestHome() + QStringLiteral("/kind%1.tif").arg(n);
        WriteStoredPageFile(file, kind, n);
        const QString category = QStringLiteral("0%1").arg(n);
        addDocument({30 + n, an, category, {}, QStringLiteral("3003")}, readAll(file));
        stored.push_back(PageFileGreys(file));
        lines.append(IpdExportLine(an, category));
    }
    auto screen = openScreen(QStringLiteral("3003"));
    screen->show();
    for (size_t k = 0; k < stored.size(); ++k) {
        SCOPED_TRACE(StoredPageKindName(kinds[k]));
        focusRow(*screen, int(k));
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        // Focusing row k exports the k-th category, because the rows are listed in the order the
        // documents were added.
        ExpectPdfShowsPages(exportFolder() + '/' + an + QStringLiteral("_0%1.pdf").arg(k + 1), stored[k]);
    }
    setLines(*screen, lines);
    QTest::mouseClick(screen->cxButton6, Qt::LeftButton);
    std::vector<PageGrey> all;
    for (const std::vector<PageGrey>& pages : stored)
        all.insert(all.end(), pages.begin(), pages.end());
    // The combined file must show every stored page, in line order.
    ExpectPdfShowsPages(exportFolder() + '/' + an + QStringLiteral("_all.pdf"), all);
}

TEST_F(IpdPdfExportScreen, OneFilePerLineSkipsLinesWithoutAStoredDocument) {
    auto screen = openScreen(QStringLiteral("1001"));
    // Missing and NoMonth produce no file and are reported. The folder is still opened once.
    setLines(*screen, {A + "-01", Missing + "-01", NoMonth + "-01", B + "-01"});
    screen->cxButton4Click();
    EXPECT_EQ(exportedFiles(), (QStringList{A + "_01.pdf", B + "_01.pdf"}));
    EXPECT_EQ(pagesOf(A + "_01.pdf"), PointSizes({A1}));
    EXPECT_EQ(pagesOf(B + "_01.pdf"), PointSizes({B1}));
    EXPECT_TRUE(report().contains(Missing + "-01")) << report().toStdString();
    EXPECT_TRUE(report().contains(NoMonth + "-01")) << report().toStdString();
    EXPECT_EQ(opened, QStringList{exportFolder()});
}

TEST_F(IpdPdfExportScreen, FolderThatCannotBeMadeIsReportedAndNotOpened) {
    auto screen = openScreen(QStringLiteral("1001"));
    // The parent folder does not exist, and the test expects none of the three exports to create
    // it.
    const QString folder = TestHome() + QStringLiteral("/no-parent/exported");
    screen->patch_export->setText(folder);
    setLines(*screen, {A + "-01"});
    for (QPushButton* button : {screen->cxButton1, screen->cxButton4, screen->cxButton6}) {
        Dialogs().clear();
        button->click();
        EXPECT_TRUE(report().contains(folder)) << report().toStdString();
    }
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(IpdPdfExportScreen, EmptyListDoesNothing) {
    // The memo has a line, but with an empty grid no button writes a file, opens the folder or
    // shows a message.
    auto screen = openScreen(QStringLiteral("no such hn"));
    setLines(*screen, {A + "-01"});
    for (QPushButton* button : {screen->cxButton1, screen->cxButton4, screen->cxButton6})
        button->click();
    EXPECT_TRUE(exportedFiles().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(IpdPdfExportScreen, NamesFromTheAnStayInTheExportFolder) {
    struct Case {
        QString an;
        QString file;
    };
    // Slashes become underscores and a leading dot becomes an underscore, so ".." gives "_." and
    // "../x" gives "_._x". Every file stays inside the export folder.
    const Case cases[] = {
        {QStringLiteral("67/0001"), QStringLiteral("67_0001_01.pdf")},
        {QStringLiteral(".."), QStringLiteral("_._01.pdf")},
        {QStringLiteral("../x"), QStringLiteral("_._x_01.pdf")},
    };
    int id = 20;
    for (const Case& c : cases) {
        QDir(exportFolder()).removeRecursively();
        addDocument({id++, c.an, QStringLiteral("01"), A2, QStringLiteral("2002")});
        auto screen = openScreen(QStringLiteral("2002"));
        focusRow(*screen, 0);
        screen->cxButton1Click();
        EXPECT_EQ(exportedFiles(), QStringList{c.file}) << c.an.toStdString();
        // This removes every HN 2002 row, the fixture's document 6 included, so each later search
        // lists only that case's own document.
        archive->Execute(QStringLiteral("delete from zev_visit_ipd where hn = '2002'"));
    }
    EXPECT_FALSE(QFile::exists(TestHome() + QStringLiteral("/x_01.pdf")));
}

TEST(IpdExportNames, UnfitCharactersBecomeUnderscores) {
    struct Case {
        QString stem;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("a_b_c_d_e_f_g_h_i_j.pdf")},
        {QStringLiteral("ab\tc\x01"), QStringLiteral("ab_c_.pdf")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden.pdf")},
        {QStringLiteral("ผู้ป่วย_01"), QStringLiteral("ผู้ป่วย_01.pdf")},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral(".."), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileName(c.stem), c.name) << c.stem.toStdString();
}

} // namespace

namespace {

TEST(IpdPdfExportFolder, DefaultsToTheHomeFolderIsMadeAtShowAndRemembered) {
    // By default the screen uses patch_ipd_export in the home folder and creates it when shown.
    // Hiding the screen writes the folder to the ini file, and a new screen reads it back and
    // creates it on show.
    const QString home = QDir::homePath() + QStringLiteral("/patch_ipd_export");
    const QString other = TestHome() + QStringLiteral("/elsewhere");
    {
        Tzev_export_pdf_ipd_f screen;
        EXPECT_EQ(screen.patch_export->text(), home);
        screen.show();
        EXPECT_TRUE(QDir(home).exists());
        EXPECT_EQ(screen.windowTitle(), QStringLiteral("ส่งออก PDF [เลือก AN]"));
        EXPECT_TRUE(screen.search_select_an->isChecked());
        screen.patch_export->setText(other);
        screen.hide();
    }
    EXPECT_EQ(IniFile(AppConfigFile(QStringLiteral("Quoralis.ini")))
                  .readString(QStringLiteral("zev_export_pdf_ipd_f"), QStringLiteral("patch_export_Text")),
              other);
    Tzev_export_pdf_ipd_f again;
    again.show();
    EXPECT_EQ(again.patch_export->text(), other);
    EXPECT_TRUE(QDir(other).exists());
}

} // namespace
