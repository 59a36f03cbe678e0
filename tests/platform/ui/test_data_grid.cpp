/*
 * Drives DataGrid over ClientDataSet data. GridFixture loads seven fields and three rows, plus a
 * lookup list of category names, and sets seven columns whose order differs from the fields, with
 * a check-box column first and the lookup last. The tests read the grid's model for text, check
 * state, background colour and edit flags, and follow the footer count as rows are deleted. They
 * export to XLS through a replaceable shell-open hook and read the file back, and they click real
 * check boxes on a shown grid. Edits made through the model land in the dataset, which the tests
 * then query directly.
 */
#include "platform/ui/data_grid.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/test_env.h"
#include "tests/support/widget_parts.h"
#include "tests/support/xls_reader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a FieldDef with only its name and type set.
FieldDef field(const char* name, FieldType type) {
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    return f;
}

// Owns both datasets and the grid. The datasets are declared first, so they exist before the grid
// that points at them and are destroyed after it.
struct GridFixture {
    ClientDataSet rows;
    ClientDataSet categories;
    DataGrid grid{nullptr, QStringLiteral("cxGrid1")};

    GridFixture() {
        DataPacket p;
        p.fields = {field("an", FieldType::String),     field("ptname", FieldType::String),
                    field("amount", FieldType::BCD),    field("dchdate", FieldType::Date),
                    field("seen", FieldType::DateTime), field("category_id", FieldType::Integer),
                    field("pick", FieldType::String)};
        // Row 2 has a NULL date and datetime; row 3 has a NULL amount and category 9, which the
        // lookup list lacks. The BCD amount is given as text.
        p.rows = {
            {"6700001", "นายสมชาย ใจดี", "1250.50", QDate(2024, 1, 31),
             QDateTime(QDate(2024, 2, 1), QTime(9, 5, 7)), 1, "0"},
            {"6700002", "นางสาวกุหลาบ แก้วตา", "0", DbValue::Null(), DbValue::Null(), 2, "1"},
            {"6700003", "เด็กชายภูมิ", DbValue::Null(), QDate(2023, 12, 1), DbValue::Null(), 9, "0"},
        };
        rows.SetData(p);
        DataPacket c;
        c.fields = {field("ipd_category_id", FieldType::Integer),
                    field("ipd_category_name", FieldType::String)};
        c.rows = {{1, "ใบยินยอม"}, {2, "ผลแล็บ"}};
        categories.SetData(c);

        // Shows ipd_category_name from categories for the entry whose ipd_category_id equals the
        // row's category_id.
        GridColumn lookup = MakeGridColumn("col_category", "category_id", "ชนิด", 90);
        lookup.kind = GridColumnKind::Lookup;
        lookup.listSource = &categories;
        lookup.keyField = "ipd_category_id";
        lookup.listField = "ipd_category_name";
        // Columns made with true as the last argument, col_pick and col_name, are exactly the ones
        // the edit test finds editable.
        GridColumn check = MakeGridColumn("col_pick", "pick", "เลือกส่งออก", 60, true);
        check.kind = GridColumnKind::CheckBox;
        // Model column indices follow this list, not the field order: 0 pick, 1 an, 2 name, 3
        // amount, 4 date, 5 seen, 6 category.
        grid.SetColumns({check, MakeGridColumn("col_an", "an", "an", 80),
                         MakeGridColumn("col_name", "ptname", "ชื่อ-สกุล", 200, true),
                         MakeGridColumn("col_amount", "amount", "ยอด", 70),
                         MakeGridColumn("col_date", "dchdate", "วันที่", 80),
                         MakeGridColumn("col_seen", "seen", "เวลา", 120), lookup});
        grid.SetDataSet(&rows);
    }
};

} // namespace

TEST(DataGrid, ShowsLookupsCheckBoxesColoursAndTheRowCount) {
    GridFixture f;
    DataGridModel& m = *f.grid.Model();
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ชื่อ-สกุล"));
    EXPECT_EQ(f.grid.View()->columnWidth(2), 200);
    // Dates display as dd/mm/yyyy and datetimes with seconds; a NULL date and the unmatched
    // category 9 both show as ''.
    const struct {
        int row, column;
        const char* text;
    } cases[] = {
        {0, 1, "6700001"},
        {0, 2, "นายสมชาย ใจดี"},
        {0, 3, "1250.50"},
        {0, 4, "31/01/2024"},
        {0, 5, "01/02/2024 09:05:07"},
        {0, 6, "ใบยินยอม"},
        {1, 6, "ผลแล็บ"},
        {2, 6, ""},
        {1, 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.data(m.index(c.row, c.column), Qt::DisplayRole).toString(), QString::fromUtf8(c.text))
            << c.row << "," << c.column;
    // The check column shows pick '0' as unchecked and '1' as checked.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(m.data(m.index(1, 0), Qt::CheckStateRole), QVariant(Qt::Checked));

    // The footer counts the rows of column 1 and follows the dataset, so deleting the last row
    // drops it from 3 to 2.
    f.grid.SetFooterCountColumn(1);
    EXPECT_EQ(f.grid.FooterText(), QStringLiteral("3"));
    f.rows.Last();
    f.rows.Delete();
    EXPECT_EQ(f.grid.FooterText(), QStringLiteral("2"));

    // The hook receives the dataset and a row index and returns a BGR colour, or nothing for no
    // background. It reads field 6, pick, so only row 1, holding '1', is coloured.
    f.grid.SetRowColorHook([](ClientDataSet& ds, int row) -> std::optional<quint32> {
        if (ds.ValueAt(row, 6) == DbValue("1"))
            return 0xF0CAA6;
        return std::nullopt;
    });
    // 0xF0CAA6 read as BGR gives red A6, green CA and blue F0, just as ColorFromBgr(0x0000FF)
    // gives pure red.
    EXPECT_EQ(m.data(m.index(1, 2), Qt::BackgroundRole).value<QColor>(), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_FALSE(m.data(m.index(0, 2), Qt::BackgroundRole).isValid());
    EXPECT_EQ(ColorFromBgr(0x0000FF), QColor(Qt::red));
}

TEST(DataGrid, EditsOnlyTheColumnsAScreenAllows) {
    GridFixture f;
    DataGridModel& m = *f.grid.Model();
    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    // Column 1 is not editable, so setData refuses the edit and the field is left unchanged.
    EXPECT_FALSE(m.setData(m.index(0, 1), "x", Qt::EditRole));
    EXPECT_TRUE(m.setData(m.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(m.setData(m.index(2, 2), "เด็กหญิงภูมิ", Qt::EditRole));
    // Ticking the box writes the checked value '1' into field 6 of row 0.
    EXPECT_EQ(f.rows.ValueAt(0, 6), DbValue("1"));
    EXPECT_EQ(m.data(m.index(2, 2), Qt::DisplayRole).toString(), QStringLiteral("เด็กหญิงภูมิ"));
    // The tick and the renamed child count as two changes, and the dataset is back in Browse, so
    // each edit was posted.
    EXPECT_EQ(f.rows.ChangeCount(), 2);
    EXPECT_EQ(f.rows.State(), DataSetState::Browse);
}

TEST(DataGrid, ExportsEveryRowToXlsAndOpensIt) {
    GridFixture f;
    QStringList opened;
    // Replaces the shell-open action with a recorder so the export launches nothing, then resets
    // it to a no-op afterwards.
    SetDataGridShellOpen([&](const QString& file) { opened.append(file); });
    const QString file = TestHome() + "/export.xls";
    f.grid.ExportToXlsAndOpen(file);
    SetDataGridShellOpen([](const QString&) {});
    EXPECT_EQ(opened, QStringList(file));
    ASSERT_TRUE(QFileInfo::exists(file));

    const QJsonArray rows = ReadXlsWithXlrd(file).value("rows").toArray();
    // A header row of captions plus the three data rows.
    ASSERT_EQ(rows.size(), 4);
    // Captions come in column order. pick is exported as its text '0' or '1', amount as a number,
    // and lookups as the name shown in the grid. NULL cells and the unmatched category are
    // exported as empty.
    const QJsonArray expected[] = {
        {QJsonObject{{"t", "text"}, {"v", "เลือกส่งออก"}}, QJsonObject{{"t", "text"}, {"v", "an"}},
         QJsonObject{{"t", "text"}, {"v", "ชื่อ-สกุล"}}, QJsonObject{{"t", "text"}, {"v", "ยอด"}},
         QJsonObject{{"t", "text"}, {"v", "วันที่"}}, QJsonObject{{"t", "text"}, {"v", "เวลา"}},
         QJsonObject{{"t", "text"}, {"v", "ชนิด"}}},
        {QJsonObject{{"t", "text"}, {"v", "0"}}, QJsonObject{{"t", "text"}, {"v", "6700001"}},
         QJsonObject{{"t", "text"}, {"v", "นายสมชาย ใจดี"}}, QJsonObject{{"t", "number"}, {"v", 1250.5}},
         QJsonObject{{"t", "date"}, {"v", "2024-01-31T00:00:00"}},
         QJsonObject{{"t", "date"}, {"v", "2024-02-01T09:05:07"}},
         QJsonObject{{"t", "text"}, {"v", "ใบยินยอม"}}},
        {QJsonObject{{"t", "text"}, {"v", "1"}}, QJsonObject{{"t", "text"}, {"v", "6700002"}},
         QJsonObject{{"t", "text"}, {"v", "นางสาวกุหลาบ แก้วตา"}}, QJsonObject{{"t", "number"}, {"v", 0.0}},
         QJsonObject{{"t", "empty"}}, QJsonObject{{"t", "empty"}},
         QJsonObject{{"t", "text"}, {"v", "ผลแล็บ"}}},
        {QJsonObject{{"t", "text"}, {"v", "0"}}, QJsonObject{{"t", "text"}, {"v", "6700003"}},
         QJsonObject{{"t", "text"}, {"v", "เด็กชายภูมิ"}}, QJsonObject{{"t", "empty"}},
         QJsonObject{{"t", "date"}, {"v", "2023-12-01T00:00:00"}}, QJsonObject{{"t", "empty"}},
         QJsonObject{{"t", "empty"}}},
    };
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rows[r].toArray(), expected[r]) << r;
}

TEST(DataGrid, ACheckBoxShowsAndTogglesItsValueWhateverTheKindOfTheField) {
    // Each case pairs a field type with a ticked value that may be of another kind, so matching
    // must go by value: text '1' ticks an integer field holding 1, and number 1 ticks a text field
    // holding '1'.
    struct Case {
        const char* name;
        FieldType type;
        DbValue ticked; // the column's ticked value; its unticked one is 0 of the same kind
        DbValue one;    // the field's value 1
        DbValue zero;   // the field's value 0
    } cases[] = {
        {"integer field, text values", FieldType::Integer, "1", 1, 0},
        {"large integer field, text values", FieldType::LargeInt, "1", qint64(1), qint64(0)},
        {"double field, text values", FieldType::Float, "1", 1.0, 0.0},
        {"text field, number values", FieldType::String, 1, "1", "0"},
        {"text field, text values", FieldType::String, "1", "1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet rows;
        DataPacket p;
        p.fields = {field("pick", c.type), field("name", FieldType::String)};
        p.rows = {{c.one, "ticked"}, {c.zero, "unticked"}, {DbValue::Null(), "empty"}};
        rows.SetData(p);
        DataGrid grid(nullptr, QStringLiteral("cxGrid1"));
        GridColumn check = MakeGridColumn("col_pick", "pick", "เลือก", 60, true);
        check.kind = GridColumnKind::CheckBox;
        check.checkedValue = c.ticked;
        // The unticked value is 0 of the ticked value's kind: number 0 when the ticked value is a
        // number, text '0' otherwise.
        check.uncheckedValue = c.ticked.isNumber() ? DbValue(0) : DbValue("0");
        grid.SetColumns({check, MakeGridColumn("col_name", "name", "name", 80)});
        grid.SetDataSet(&rows);
        // The grid is shown and waited for so that the view has real geometry for clicks at each
        // check box's centre.
        grid.resize(300, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QTableView& view = *grid.View();
        const auto shown = [&](int row) {
            return Qt::CheckState(view.model()->index(row, 0).data(Qt::CheckStateRole).toInt());
        };
        const auto click = [&](int row) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                              CheckBoxCentre(view, view.model()->index(row, 0)));
        };
        EXPECT_EQ(shown(0), Qt::Checked);
        EXPECT_EQ(shown(1), Qt::Unchecked);
        // A NULL field shows as unchecked.
        EXPECT_EQ(shown(2), Qt::Unchecked);
        for (int row : {1, 2}) {
            click(row);
            EXPECT_EQ(shown(row), Qt::Checked) << row;
            EXPECT_EQ(rows.ValueAt(row, 0).toDouble(), 1.0) << row;
            click(row);
            EXPECT_EQ(shown(row), Qt::Unchecked) << row;
            EXPECT_EQ(rows.ValueAt(row, 0).toDouble(), 0.0) << row;
        }
        // Clicking the ticked row 0 unticks it and writes 0.
        click(0);
        EXPECT_EQ(shown(0), Qt::Unchecked);
        EXPECT_EQ(rows.ValueAt(0, 0).toDouble(), 0.0);
    }
}
