// A script working a query on the private MariaDB server.
#include "platform/db/query.h"
#include "platform/script/script_db_data.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/platform/script/script_test_util.h"

// Fixture on DbTest that fills a people table and runs scripts in which the member query answers
// to the name zquery.
class ScriptQueryTest : public DbTest {
protected:
    // The three rows cover what the tests read: a full row; a Thai name with NULL born and fee;
    // and a name written with a doubled single quote, which SQL stores as O'Neil, dated 29
    // February 2024.
    void SetUp() override {
        DbTest::SetUp();
        db->Execute(
            "CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), born DATE NULL, fee DECIMAL(8,2))");
        db->Execute("INSERT INTO people VALUES (1, 'Ann', '1987-08-11', 12.50), (2, 'สมชาย', NULL, NULL), "
                    "(3, 'O''Neil', '2024-02-29', 0.10)");
    }
    // Wraps the body in begin/end and answers the script's name lookups. Only zquery, compared
    // case-insensitively, resolves to the member query; any other name returns false, meaning the
    // callback did not handle it.
    ScriptRun run(const QString& body) {
        return RunScript(QStringLiteral("begin\n%1\nend.").arg(body),
                         [this](const QString& name, const ScriptArgs&, ScriptValue& result) {
                             if (name.compare(QLatin1String("zquery"), Qt::CaseInsensitive) != 0)
                                 return false;
                             result = ScriptQueryValue(query);
                             return true;
                         });
    }
    // Built with no parent and named ZMySqlQuery3; each test attaches db's connection before
    // running its script.
    Query query{nullptr, QStringLiteral("ZMySqlQuery3")};
};

TEST_F(ScriptQueryTest, OpensWithParametersAndWalksTheRows) {
    query.SetConnection(db.get());
    // With low = 2 only rows 2 and 3 come back. Row 2's NULL born and fee give 0 through
    // Trunc(AsDateTime) and AsFloat, and 2024-02-29 is day 45351. After Last, the two Prior calls
    // stop at row 2 with Bof True. The partial, case-insensitive Locate then finds O'Neil and
    // moves to id 3.
    const ScriptRun result = run(QStringLiteral(
        "zquery.SQL.Text := 'select id, name, born, fee from people'; zquery.SQL.Add('where id >= :low order "
        "by id');\n"
        "zquery.ParamByName('low').AsInteger := 2; zquery.Open;\n"
        "while not zquery.Eof do begin\n"
        "  with zquery do Out(Fields[0].AsInteger, FieldByName('name').AsString, "
        "VarIsNull(FieldByName('born').Value),\n"
        "    Trunc(FieldByName('born').AsDateTime), FieldByName('fee').AsFloat);\n"
        "  zquery.Next end;\n"
        "Out(zquery.RecordCount, zquery.FieldCount, zquery.Fields[1].IsNull);\n"
        "zquery.Last; Out(zquery.Fields[1].AsString, zquery.Eof, zquery.Bof); zquery.Prior; zquery.Prior;\n"
        "Out(zquery.Fields[0].AsInteger, zquery.Bof, zquery.Locate('NAME', 'o''n', [loCaseInsensitive, "
        "loPartialKey]),\n"
        "  zquery.Fields[0].AsInteger, zquery.Locate('name', 'x', []))"));
    // ASSERT stops the test here, so a script error is reported instead of a misleading output
    // comparison.
    ASSERT_EQ(result.error.toStdString(), "");
    EXPECT_EQ(result.output, QStringLiteral("2|สมชาย|True|0|0|3|O'Neil|False|45351|0.1|"
                                            "2|4|True|O'Neil|False|False|2|True|True|3|False"));
}

TEST_F(ScriptQueryTest, ExecutesStatementsWithBoundValues) {
    query.SetConnection(db.get());
    // The name carries a quote and SQL comment text, and reading it back unchanged shows the
    // parameter is bound rather than spliced into the statement. Comparing name with a Null
    // parameter counts 0, because = NULL never matches in SQL.
    const ScriptRun result = run(QStringLiteral(
        "zquery.SQL.Text := 'insert into people (id, name, born) values (:id, :name, :born)';\n"
        "zquery.ParamByName('id').AsInteger := 9; zquery.ParamByName('name').AsString := 'ทดสอบ'' or 1 = 1 "
        "--';\n"
        "zquery.ParamByName('born').Value := EncodeDate(2020, 5, 6); zquery.ExecSQL;\n"
        "zquery.SQL.Text := 'select count(*) from people where name = :n'; zquery.ParamByName('n').Value := "
        "Null;\n"
        "zquery.Open; Out(zquery.Fields[0].AsInteger)"));
    ASSERT_EQ(result.error.toStdString(), "");
    EXPECT_EQ(result.output, QStringLiteral("0"));
    // A separate Query on the same connection checks what was actually stored.
    Query check(db.get());
    check.SetSql("select name, born from people where id = 9");
    check.Open();
    EXPECT_EQ(check.FieldByName("name"), DbValue("ทดสอบ' or 1 = 1 --"));
    EXPECT_EQ(check.FieldByName("born"), DbValue(QDate(2020, 5, 6)));
}

TEST_F(ScriptQueryTest, DatabaseErrorsReachTheScript) {
    query.SetConnection(db.get());
    // Open fails on an unknown column. The except block receives the database's message, and
    // Active stays False after the failed Open.
    const ScriptRun result = run(
        QStringLiteral("try zquery.SQL.Text := 'select nothing from people'; zquery.Open\n"
                       "except on E: Exception do Out(Pos('nothing', E.Message) > 0, zquery.Active) end"));
    ASSERT_EQ(result.error.toStdString(), "");
    EXPECT_EQ(result.output, QStringLiteral("True|False"));
}
