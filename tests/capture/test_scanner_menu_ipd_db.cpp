/*
 * Checks the inpatient admission list of Tscanner_menu_ipd_f against two freshly made test
 * databases. The fixture fills the hospital side (ipt, patient) and marks some admissions as
 * already filed in the archive's zev_visit_ipd. Each test then sets the day and the search box and
 * reads the grid back through shown(). The cases show three rules: a day lists its discharges that
 * have no filed row for that day, a search text widens the list beyond the day, and rows come in
 * descending an order.
 */
#include "capture/scanner_menu_ipd_u.h"
#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "core/zev_dsdmu.h"
#include "platform/db/sql_script.h"
#include "platform/ui/data_grid.h"
#include "tests/support/hospital_tables.h"
#include "tests/support/test_env.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The data module with the hospital system (ipt, patient) and the archive (its empty schema) in two
// tis620 databases of the test.
class IpdAdmissionListScreen : public testing::Test {
protected:
    void SetUp() override {
        admin = std::make_unique<Connection>(QStringLiteral("admin"), false);
        // The admin connection names no database, so it can create and drop both test databases
        // around every test.
        UseTestServer(*admin, QString());
        admin->Connect();
        for (const QString& db : {his, archive})
            RecreateTestDatabase(db);
        dm = std::make_unique<Tzev_dsdm>();
        zev_dsdm = dm.get();
        // The hospital connection reads the his database, while both archive connections share the
        // archive database, so the schema and visits written through zev_Connection land where
        // zev_MyConnection looks.
        for (const auto& [connection, db] : {std::pair{dm->DSDBConnection.get(), his},
                                             {dm->zev_Connection.get(), archive},
                                             {&dm->zev_MyConnection, archive}}) {
            UseTestServer(*connection, db);
            connection->Connect();
        }
        ConnectionSchemaDatabase script(*dm->zev_Connection);
        // Builds the archive's empty schema; it must exist before any zev_visit_ipd row can be
        // inserted below.
        RunSqlScript(script, EmptySchemaScript(QStringLiteral("0123456789abcdef0123456789abcdef")));
        fillHospital(*dm->DSDBConnection);
        // Filed visits: 670000002 on 2024-03-05 and 670000003 on 2024-03-06 hide those admissions
        // on those days. 670000001 is filed only for 2024-03-04, so it still shows on its
        // discharge day, 2024-03-05.
        dm->zev_Connection->Execute(
            "insert into zev_visit_ipd (visit_ipd_id, an, hn, category_id, dchdate) values "
            "(1, '670000002', '000002', '01', '2024-03-05'), (2, '670000002', '000002', '02', '2024-03-05'), "
            "(3, '670000003', '000001', '01', '2024-03-06'), (4, '670000001', '000001', '01', '2024-03-04')");
    }
    void TearDown() override {
        // Destroys the data module and its connections before the databases they use are dropped.
        dm.reset();
        for (const QString& db : {his, archive})
            admin->Execute("DROP DATABASE IF EXISTS `" + db + "`");
    }

    static void fillHospital(Connection& h) {
        CreateHospitalTables(h);
        // Row 67%000005 carries a literal percent sign, and 671000006 has no discharge date and a
        // hn missing from patient. Both appear in the cases below only through the search text.
        h.Execute(
            "insert into ipt (an, hn, dchdate, spclty) values ('670000001', '000001', '2024-03-05', '01'), "
            "('670000002', '000002', '2024-03-05', '02'), ('670000003', '000001', '2024-03-06', '01'), "
            "('670000004', '000003', '2024-03-05', '03'), ('67%000005', '000003', '2024-01-01', '03'), "
            "('671000006', '000004', NULL, '01'), ('670000007', '000002', '2024-03-07', '02')");
        h.Execute("insert into patient (hn, pname, fname, lname, admit, hospital_department_id) values "
                  "('000001', 'นาย', 'สมชาย', 'ใจดี', 'Y', 7), "
                  "('000002', 'นาง', 'สุดา', 'รักไทย', 'Y', 7), ('000003', 'ด.ช.', 'ชัย', 'กล้า', 'Y', 7)");
    }

    // Each row as the grid shows it: an|hn|name|department|scan|ticked.
    static QStringList shown(Tscanner_menu_ipd_f& screen) {
        const DataGridModel& grid = *screen.cxGrid1->Model();
        QStringList rows;
        for (int row = 0; row < grid.rowCount(); ++row) {
            QStringList cells;
            for (int column = 1; column < grid.columnCount(); ++column)
                cells.append(grid.DisplayText(row, column));
            // Column 0 holds only the tick box, so its check state is read instead of display text
            // and reported last.
            cells.append(grid.data(grid.index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked ? "ticked"
                                                                                                  : "-");
            rows.append(cells.join('|'));
        }
        return rows;
    }

    QString his = TestDatabaseName(QStringLiteral("his"));
    QString archive = TestDatabaseName(QStringLiteral("zev"));
    std::unique_ptr<Connection> admin;
    std::unique_ptr<Tzev_dsdm> dm;
};

} // namespace

// The search '6700' on 2024-03-05 lists four admissions from any day. It drops 670000002, filed
// for that day, but keeps 670000003, filed only for 2024-03-06. The texts '67%' and '67_' match
// their characters literally, so '67_' finds nothing.
TEST_F(IpdAdmissionListScreen, ShowsTheUnfiledAdmissionsOfADay) {
    Tscanner_menu_ipd_f screen;
    const struct {
        QDate day;
        const char* search;
        QStringList rows;
    } cases[] = {
        {{2024, 3, 5}, "", {"670000004|000003|ด.ช.ชัย กล้า|03|N|-", "670000001|000001|นายสมชาย ใจดี|01|N|-"}},
        {{2024, 3, 6}, "", {}},
        {{2024, 3, 7}, "", {"670000007|000002|นางสุดา รักไทย|02|N|-"}},
        {{2024, 3, 5},
         "6700",
         {"670000007|000002|นางสุดา รักไทย|02|N|-", "670000004|000003|ด.ช.ชัย กล้า|03|N|-",
          "670000003|000001|นายสมชาย ใจดี|01|N|-", "670000001|000001|นายสมชาย ใจดี|01|N|-"}},
        {{2024, 3, 6},
         "6700000",
         {"670000007|000002|นางสุดา รักไทย|02|N|-", "670000004|000003|ด.ช.ชัย กล้า|03|N|-",
          "670000002|000002|นางสุดา รักไทย|02|N|-", "670000001|000001|นายสมชาย ใจดี|01|N|-"}},
        {{2024, 3, 5}, "67%", {"67%000005|000003|ด.ช.ชัย กล้า|03|N|-"}},
        {{2024, 3, 5}, "671", {"671000006|000004||01|N|-"}},
        {{2024, 3, 5}, "67_", {}},
    };
    for (const auto& c : cases) {
        {
            // Both widgets are blocked while they are set, so the list is read once, by the
            // explicit call below, with this case's day and text together.
            const QSignalBlocker day(screen.vstdate), text(screen.an_hn_search);
            screen.vstdate->setDate(c.day);
            screen.an_hn_search->setText(QString::fromLatin1(c.search));
        }
        screen.vstdatePropertiesChange();
        EXPECT_EQ(shown(screen), c.rows) << c.day.toString().toStdString() << " " << c.search;
        // The footer shows the row count, which is 0 on the empty days.
        EXPECT_EQ(screen.cxGrid1->FooterText(), QString::number(c.rows.size()));
    }
}

TEST_F(IpdAdmissionListScreen, EveryChangeOfTheDayOrTheSearchTextReadsTheList) {
    Tscanner_menu_ipd_f screen;
    // Unlike the first test, no signal is blocked here, so setting the day alone reloads the grid.
    screen.vstdate->setDate(QDate(2024, 3, 7));
    EXPECT_EQ(shown(screen), QStringList{"670000007|000002|นางสุดา รักไทย|02|N|-"});
    screen.an_hn_search->setText(QStringLiteral("67%"));
    EXPECT_EQ(shown(screen), QStringList{"67%000005|000003|ด.ช.ชัย กล้า|03|N|-"});
    // Clearing the text falls back to the list for the day, since 2024-03-07 is still set.
    screen.an_hn_search->clear();
    EXPECT_EQ(shown(screen), QStringList{"670000007|000002|นางสุดา รักไทย|02|N|-"});
}
