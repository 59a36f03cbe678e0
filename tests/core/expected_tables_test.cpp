/*
 * Runs ExpectedTablesScript over the empty-schema archive. For each table in kExpected it checks
 * the MyISAM tis620 kind, that each listed column is present and that one listed key exists. A
 * second run of the script must leave the schema snapshot unchanged, so the script has to tolerate
 * tables and columns that already exist.
 */
#include "core/schema_sql.h"
#include "tests/core/archive_schema_fixture.h"

#include <gtest/gtest.h>

namespace {

// The columns that the screens read and write, with the types that the program relies on.
struct ExpectedTable {
    // Each columns entry is a bare name or "name type"; key is one entry in the form TableKeys
    // returns.
    const char* name;
    QStringList columns;
    QString key;
};

// For zev_other the key column other_id is not in the column list; that table already comes from
// the empty-schema script.
const ExpectedTable kExpected[] = {
    {"zev_patient",
     {"patient_id int(11)", "hn varchar(12)", "pname", "fname", "lname", "birthday date", "date_regis",
      "patient_type", "fname_soundex", "lname_soundex"},
     "PRIMARY KEY (patient_id)"},
    {"zev_visit_opd",
     {"visit_opd_id int(20)", "vn", "hn", "spclty", "vstdate date", "staff", "year varchar(4)",
      "month varchar(2)", "scan_date date"},
     "PRIMARY KEY (visit_opd_id)"},
    {"zev_cut_loterry",
     {"cut_loterry_id int(11)", "visit_opd_id", "loterry_number varchar(30)", "installment varchar(20)",
      "set_no varchar(5)", "year_2digit varchar(2)", "cut_date date", "staff", "customer", "tel_customer",
      "note_customer", "last_datetime datetime"},
     "PRIMARY KEY (cut_loterry_id)"},
    {"zev_ipd_category", {"ipd_category_id", "ipd_category_name"}, "PRIMARY KEY (ipd_category_id)"},
    {"zev_money_type", {"money_type", "money_type_name"}, "PRIMARY KEY (money_type)"},
    {"zev_store_type", {"store_type", "store_type_name"}, "PRIMARY KEY (store_type)"},
    {"provider_type",
     {"provider_type_code", "provider_type_name", "kav_guid"},
     "PRIMARY KEY (provider_type_code)"},
    {"reporttemplate",
     {"name", "module", "db", "template longblob", "sqltext longtext", "script longtext",
      "script_dfm longtext", "sqlparam", "last_update datetime", "report_version double",
      "ignore_presetvalue"},
     "PRIMARY KEY (name)"},
    {"reporttemplate_history",
     {"name", "db", "hcode", "module", "template longblob", "sqltext longtext", "script longtext", "SQLParam",
      "version int(11)", "create_date_time datetime"},
     "PRIMARY KEY (name,version)"},
    {"zev_other", {"money_type", "store_type", "money"}, "PRIMARY KEY (other_id)"},
};

// "name" matches a column of that name; "name type" also its type.
bool HasColumn(const QStringList& columns, const QString& wanted) {
    // With columns such as "hn varchar(12)": "hn" matches through the prefix "hn ", and "hn
    // varchar(12)" matches exactly. "hn varchar(13)" and "hnx" match neither, because the name
    // must be followed by a space.
    for (const QString& c : columns)
        if (c == wanted || c.startsWith(wanted + " "))
            return true;
    return false;
}

} // namespace

TEST(ExpectedTables, CreatesWhatTheScreensUseAndRunsAgain) {
    TestDatabase db;
    TestSession& s = db.session();
    CreateArchive(s);
    // The script runs after CreateArchive, so the script tables, zev_other among them, already
    // exist when it starts.
    RunSqlScript(s, ExpectedTablesScript());
    for (const ExpectedTable& t : kExpected) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(TableKind(s, t.name), "MyISAM tis620");
        const QStringList columns = TableColumns(s, t.name);
        for (const QString& c : t.columns)
            EXPECT_TRUE(HasColumn(columns, c))
                << c.toStdString() << " in " << columns.join(", ").toStdString();
        EXPECT_TRUE(TableKeys(s, t.name).contains(t.key));
    }
    const QStringList schema = SchemaSnapshot(s);
    // The snapshot includes row counts, so a second run that duplicated seed rows would also show
    // here, not only changed columns.
    RunSqlScript(s, ExpectedTablesScript());
    EXPECT_EQ(SchemaSnapshot(s), schema);
}
