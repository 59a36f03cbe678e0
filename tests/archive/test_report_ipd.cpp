/*
 * Checks the IPD report screen against an archive database that holds two categories and four
 * visits. The data grid's shell-open hook is replaced, so exported files are recorded instead of
 * opened. A search filters visits by discharge date between the two date editors, and the export
 * writes the found rows to export.xls in the temp folder.
 */
#include "archive/report_ipd_u.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/ui/data_grid.h"
#include "tests/archive/archive_db_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/xls_reader.h"

#include <QJsonArray>

namespace {

class ReportIpdTest : public ArchiveDbTest {
protected:
    void SetUp() override {
        ArchiveDbTest::SetUp();
        // Every file the grid asks the shell to open is appended to opened.
        SetDataGridShellOpen([this](const QString& file) { opened.append(file); });
        archive->Execute(QStringLiteral("insert into zev_ipd_category (ipd_category_id, ipd_category_name) "
                                        "values ('01', 'ใบสั่งยา'), ('02', 'ปรอท')"));
        archive->Execute(
            QStringLiteral("insert into zev_visit_ipd (visit_ipd_id, an, hn, spclty, category_id, regdate, "
                           "dchdate, staff) values "
                           "(1, '670000001', '1001', '01', '01', '2024-02-20', '2024-03-01', 'a'), "
                           "(2, '670000002', '1002', '01', '02', '2024-02-21', '2024-03-05', 'b'), "
                           "(3, '670000003', '1003', '01', '01', '2024-02-22', '2024-03-06', 'c'), "
                           "(4, '670000000', '1004', '01', '01', '2024-02-19', '2024-02-29', 'd')"));
        screen = std::make_unique<Treport_ipd_f>();
        screen->show();
    }
    void TearDown() override {
        // Replaces the hook that captures this, so no later call writes into a destroyed fixture.
        SetDataGridShellOpen([](const QString&) {});
        ArchiveDbTest::TearDown();
    }

    // Reads the grid's display text for as many rows as the dataset holds, so the result is what
    // the user sees, in row order.
    QStringList listed(int column) {
        QStringList values;
        for (int row = 0; row < screen->visit_ipd_cds.RecordCount(); ++row)
            values.append(screen->cxGrid1->Model()->DisplayText(row, column));
        return values;
    }

    QStringList opened;
    std::unique_ptr<Treport_ipd_f> screen;
};

TEST_F(ReportIpdTest, ShowsTodayAndSearchesNothingYet) {
    EXPECT_EQ(screen->vstdate->date(), kNow.date());
    EXPECT_EQ(screen->vstdate2->date(), kNow.date());
    // No search runs until cxButton1 is clicked, so the dataset is closed and the count label
    // reads 0.
    EXPECT_FALSE(screen->visit_ipd_cds.Active());
    EXPECT_EQ(screen->cxLabel2->text(), QStringLiteral("0"));
}

// The filter is on dchdate and includes both end days. 1 to 5 March takes visits 1 and 2 but not
// visit 4, discharged on 29 February, and lists 670000002 before 670000001; 2 to 4 March finds
// nothing. cxLabel2 shows the row count.
TEST_F(ReportIpdTest, SearchTakesBothEndDaysNewestAnFirst) {
    struct Case {
        QDate from;
        QDate to;
        QStringList ans;
    };
    const Case cases[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 5), {"670000002", "670000001"}},
        {QDate(2024, 3, 6), QDate(2024, 3, 6), {"670000003"}},
        {QDate(2024, 3, 2), QDate(2024, 3, 4), {}},
    };
    for (const Case& c : cases) {
        screen->vstdate->setDate(c.from);
        screen->vstdate2->setDate(c.to);
        screen->cxButton1->click();
        EXPECT_EQ(listed(1), c.ans) << c.from.toString().toStdString();
        EXPECT_EQ(screen->cxLabel2->text(), QString::number(c.ans.size()));
    }
}

TEST_F(ReportIpdTest, ExportWritesEveryRowToExportXlsAndOpensIt) {
    screen->vstdate->setDate(QDate(2024, 3, 1));
    screen->vstdate2->setDate(QDate(2024, 3, 6));
    screen->cxButton1->click();
    screen->cxButton4->click();
    const QString file = GetTempFolder() + QStringLiteral("export.xls");
    EXPECT_EQ(opened, QStringList{file});
    const QJsonArray rows = ReadXlsWithXlrd(file).value(QStringLiteral("rows")).toArray();
    // 1 to 6 March finds three visits, so the sheet holds a header row plus three.
    ASSERT_EQ(rows.size(), 4);
    QStringList header;
    for (const QJsonValue& cell : rows[0].toArray())
        header.append(cell.toObject().value(QStringLiteral("v")).toString());
    EXPECT_EQ(header, (QStringList{"id", "an", "hn", "แผนก", "ชนิด", "regdate", "dchdate", "staff"}));
    // Column 4 holds the category name looked up from category_id, not the code.
    QStringList categories;
    for (int row = 1; row < rows.size(); ++row)
        categories.append(rows[row].toArray()[4].toObject().value(QStringLiteral("v")).toString());
    EXPECT_EQ(categories, (QStringList{"ใบสั่งยา", "ปรอท", "ใบสั่งยา"}));
}

} // namespace
