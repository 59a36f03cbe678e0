/*
 * Tests the review screen's export button and its second tab. Each test builds a work folder of
 * ticket files, opens the review screen and presses cxButton3. The export is written to export.xls
 * in the temp folder, handed to the data-grid shell-open hook and read back through an xlrd-based
 * reader. The fixture swaps that hook for one that records paths into `opened`.
 */
#include "capture/summary_loterry_u.h"
#include "platform/os/app_paths.h"
#include "platform/ui/data_grid.h"
#include "review_screen.h"
#include "tests/support/xls_reader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Builds one cell in the reader's JSON form: an empty string becomes type "empty" with no value,
// anything else type "text" with the value. The header's first cell is spelled out in full in the
// test, because it reads back as empty text and not as an empty cell.
QJsonObject Cell(const QString& text) {
    return text.isEmpty() ? QJsonObject{{"t", "empty"}} : QJsonObject{{"t", "text"}, {"v", text}};
}

// Used only in failure messages, so a row that does not match prints on one line.
std::string Json(const QJsonArray& row) {
    return QJsonDocument(row).toJson(QJsonDocument::Compact).toStdString();
}

// The list index comes first as a number cell (the reader gives doubles), then one cell per field.
// For example XlsRow(4, {"_20261", "ar", "od", "no"}) is [4, "_20261", "ar", "od", "no"].
QJsonArray XlsRow(int id, const QStringList& fields) {
    QJsonArray row{QJsonObject{{"t", "number"}, {"v", double(id)}}};
    for (const QString& field : fields)
        row.append(Cell(field));
    return row;
}

class ReviewExport : public testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this fixture, so TearDown must replace it.
        SetDataGridShellOpen([this](const QString& file) { opened.append(file); });
    }
    void TearDown() override {
        // Leaves a no-op so the hook no longer refers to a destroyed fixture.
        SetDataGridShellOpen([](const QString&) {});
    }

    // Paths passed to the shell-open hook, in call order.
    QStringList opened;
};

TEST_F(ReviewExport, TicketListGoesToExportXlsAndOpens) {
    // The list is alphabetical, so the index of "nobarcode" is 3. The expected fields are fixed
    // slices of each name: "64-01-23-123456" gives year 64, draw 01, set 23 and number 123456.
    FreshWorkFolder({{"1234567890a.tif", {1}},
                     {"64-01-23-123456.tif", {2}},
                     {"66-02-03-654321x.TIF", {3}},
                     {"nobarcode.tif", {4}},
                     {"nobarcode_20261214103000.tif", {5}}});
    auto screen = OpenReview();
    const QString file = GetTempFolder() + "export.xls";

    screen->cxButton3Click();

    // Exactly one open request, for the file that was just written.
    EXPECT_EQ(opened, QStringList{file});
    ASSERT_TRUE(QFileInfo::exists(file));
    const QJsonArray rows = ReadXlsWithXlrd(file).value("rows").toArray();
    // The entry "nobarcode" (index 3) adds no row; a name of 11 characters gives empty fields.
    const QJsonArray expected[] = {
        {QJsonObject{{"t", "text"}, {"v", ""}}, Cell("เลขที่สลาก"), Cell("งวดที่"), Cell("ชุดที่"), Cell("ปี")},
        XlsRow(0, {"", "", "", ""}),
        XlsRow(1, {"123456", "01", "23", "64"}),
        XlsRow(2, {"654321", "02", "03", "66"}),
        XlsRow(4, {"_20261", "ar", "od", "no"}),
    };
    // Asserted, so the loop below never indexes past the rows that were read.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t r = 0; r < std::size(expected); ++r)
        EXPECT_EQ(rows[r].toArray(), expected[r]) << r << ": " << Json(rows[r].toArray());

    // The footer counts grid rows: four, because "nobarcode" added none.
    EXPECT_EQ(screen->cxGrid1->FooterText(), "4");
    EXPECT_TRUE(screen->ListBox1->isEnabled());
    EXPECT_EQ(Text(*screen, "loterry_number"), "_20261"); // the last entry added
    EXPECT_EQ(Text(*screen, "installment"), "ar");
    EXPECT_EQ(Text(*screen, "set_no"), "od");

    // Showing the tab empties the rows.
    screen->cxPageControl1->setCurrentWidget(screen->cxTabSheet2);
    // The dataset stays active while it is emptied, so the grid still has fields to show.
    EXPECT_TRUE(screen->lotterry_cds.Active());
    EXPECT_EQ(screen->lotterry_cds.RecordCount(), 0);
    EXPECT_EQ(screen->cxGrid1->FooterText(), "0");
}

TEST_F(ReviewExport, GridOfTheSecondTab) {
    FreshWorkFolder({{"64-01-23-123456.tif", {1}}});
    auto screen = OpenReview();
    // The button starts disabled even though the folder holds a ticket file.
    EXPECT_FALSE(screen->cxButton3->isEnabled());
    EXPECT_EQ(screen->cxGrid1->parentWidget(), screen->cxTabSheet2);
    EXPECT_EQ(screen->cxGrid1->View()->objectName(), "cxGrid1DBTableView1");
    EXPECT_TRUE(screen->lotterry_cds.Active());
    EXPECT_TRUE(screen->lotterry_cds.IsEmpty());
    QStringList columns;
    for (const GridColumn& c : screen->cxGrid1->Columns())
        columns.append(QStringLiteral("%1 %2 %3").arg(c.fieldName, c.caption).arg(c.width));
    EXPECT_EQ(columns, (QStringList{"id  60", "number เลขที่สลาก 82", "installment งวดที่ 81", "set_num ชุดที่ 68",
                                    "year ปี 49"}));
    EXPECT_EQ(screen->cxGrid1->FooterCountColumn(), 0);
}

TEST_F(ReviewExport, EmptyListExportsNothing) {
    // No files at all, so the click must neither write nor open anything.
    FreshWorkFolder();
    auto screen = OpenReview();
    screen->cxButton3Click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(GetTempFolder() + "export.xls"));
}

} // namespace
