/*
 * Runs the empty-schema script on a fresh database and compares every table with ScriptTables and
 * with the seed rows in kSeeds. It also checks that a second run fails at the first seed insert
 * and leaves the schema unchanged. Finally it checks that EmptySchemaScript rejects every digest
 * except the lower-case 32-hex form before it builds the script.
 */
#include "core/schema_sql.h"
#include "tests/core/archive_tables.h"

#include <gtest/gtest.h>

namespace {

// These are one table's expected rows after the script. order is an ORDER BY clause that makes the
// comparison stable, and each row is its columns joined by '|', with NULL for a null value.
struct SeedCase {
    const char* table;
    const char* order;
    QStringList rows;
};

// An empty row list means the script creates the table but seeds no rows in it.
const SeedCase kSeeds[] = {
    {"zev_month",
     "month_id",
     {"01|มกราคม|ม.ค.|1", "02|กุมภาพันธ์|ก.พ.|2", "03|มีนาคม|มี.ค.|3", "04|เมษายน|เม.ย.|4", "05|พฤษภาคม|พ.ค.|5",
      "06|มิถุนายน|มิ.ย.|6", "07|กรกฎาคม|ก.ค.|7", "08|สิงหาคม|ส.ค.|8", "09|กันยายน|ก.ย.|9", "10|ตุลาคม|ต.ค.|10",
      "11|พฤศจิกายน|พ.ย.|11", "12|ธันวาคม|ธ.ค.|12"}},
    {"zev_set_no", "set_no_id", {}},
    {"zev_user", "user_id", {"1|demo|4b4d9529148d8d9440d7e20c78287f69|1|NULL|NULL"}},
    {"zev_visit_loterry", "visit_opd_id", {}},
    {"zev_year", "year_id", {"1|2559|2016", "2|2560|2017"}},
    {"zev_year_month", "year_month_id", {}},
    {"serial", "name", {"set_no_id|0", "visit_opd_id|0", "year_month_id|0"}},
    {"zev_spclty", "spclty", {"00|รวม", "01|ประเภท1", "02|ประเภท2", "03|ประเภท3"}},
    {"zev_connect_kav",
     "configdb_db, status",
     {"localhost|zev|NULL|aaadb|00000|server_scan|NULL", "localhost|zev|NULL|kav|00000|server_log|NULL",
      "localhost|zev|NULL|kav|00000|server_main|โรงพยาบาลตัวอย่าง"}},
    {"zev_hn_data", "hn_data_id", {}},
    {"zev_sys_var", "sys_name", {}},
    {"zev_other", "other_id", {}},
    {"zev_other_type", "other_type", {"1|other 1", "2|other 2"}},
    {"zev_visit_ipd", "visit_ipd_id", {}},
    {"system_backup_log", "backup_log_id", {}},
    {"zev_user_type", "user_type_id", {"1|admin", "2|staff"}},
    {"zev_short", "short_id", {"01|งบ.", "02|บบ.", "03|ปป."}},
    {"zev_department", "department_id", {"01|การเงิน", "02|พัสดุ", "03|บริหาร"}},
    {"zev_user_history", "user_history_id", {}},
    {"zev_cover_sheet", "cover_sheet_id", {}},
};

} // namespace

TEST(EmptySchema, CreatesEveryTableWithItsSeeds) {
    TestDatabase db;
    TestSession& s = db.session();
    CreateArchive(s);

    QStringList names;
    for (const TableShape& shape : ScriptTables()) {
        ExpectTable(s, shape);
        names.append(shape.name);
    }
    // TableNames returns names in name order, so the expected list is sorted before comparing; the
    // equality also proves the script creates no table beyond ScriptTables.
    names.sort();
    EXPECT_EQ(TableNames(s), names);
    for (const SeedCase& seed : kSeeds) {
        SCOPED_TRACE(seed.table);
        EXPECT_EQ(s.lines(QString("select * from %1 order by %2").arg(seed.table, seed.order)), seed.rows);
    }
    // The Thai seeds are stored as TIS-620 bytes.
    EXPECT_EQ(s.value("select hex(month_name) from zev_month where month_id='01'").toString(),
              "C1A1C3D2A4C1");
}

TEST(EmptySchema, SecondRunStopsAtTheFirstSeed) {
    TestDatabase db;
    TestSession& s = db.session();
    CreateArchive(s);
    const QStringList before = SchemaSnapshot(s);
    try {
        CreateArchive(s);
        FAIL() << "the second run passed";
    } catch (const SqlScriptError& e) {
        // The failure must come from the zev_month seed insert. Its server text must equal what
        // the same statement gives when run alone, which shows the error is passed on unchanged.
        EXPECT_EQ(e.statementIndex(), 1);
        EXPECT_TRUE(e.statement().startsWith("INSERT INTO `zev_month`"));
        EXPECT_EQ(e.serverText(), ErrorOf(s, e.statement()));
        EXPECT_TRUE(e.serverText().contains("Duplicate entry '01'")) << e.serverText().toStdString();
    }
    // Equal snapshots show that the failed second run left every table, column, key and row count
    // as the first run made them.
    EXPECT_EQ(SchemaSnapshot(s), before);
}

TEST(EmptySchema, TakesOnlyADigestForTheSeedUser) {
    // The rejected digests are: empty, upper-case, 31 digits, one with a trailing space, and text
    // with a quote that would end the string literal of the seed INSERT.
    const QString bad[] = {"", "4B4D9529148D8D9440D7E20C78287F69", "4b4d9529148d8d9440d7e20c78287f6",
                           "4b4d9529148d8d9440d7e20c78287f69 ",
                           "x', 1, NULL, NULL); drop table zev_user; --"};
    for (const QString& digest : bad)
        EXPECT_THROW(EmptySchemaScript(digest), std::invalid_argument) << digest.toStdString();
    const QString script = EmptySchemaScript(kAdminDigest);
    EXPECT_TRUE(script.contains("('1', 'demo', '" + kAdminDigest + "', 1, NULL, NULL);"));
    // The placeholder must be gone from the built script, so no unreplaced marker ever reaches the
    // server.
    EXPECT_FALSE(script.contains("@ADMIN_PASSWORD_MD5@"));
}
