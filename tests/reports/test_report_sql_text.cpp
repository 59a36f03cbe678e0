/*
 * Checks the text side of report printing: the caret-and-colon parameter list, placing typed
 * values into a template's SQL by character position, and the exchange file of values. Marked
 * finds entries on the CR LF form of the text, because BindReportValues counts positions there.
 * Each case then compares the SQL it returns, the texts bound to its :report_value_N placeholders,
 * the preamble statements it splits off, or the ReportValueRefused it throws. Texts turns bound
 * values into strings so whole lists compare in one check.
 */
#include "reports/report_exchange_files.h"
#include "reports/report_param_list.h"
#include "reports/report_sql_text.h"
#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

namespace {

// An entry over the first occurrence of `marked` in the text, counted on its CR LF form.
ReportParamEntry Marked(const QString& text, const QString& marked, int occurrence = 0) {
    const QString crlf = ToCrLfText(text);
    qsizetype at = -1;
    // Each search starts one past the last hit, so occurrence 0 is the first match and occurrence
    // 4 is the fifth.
    for (int i = 0; i <= occurrence; ++i)
        at = crlf.indexOf(marked, at + 1);
    // A miss only fails the check; the entry is still returned, with position -1.
    EXPECT_GE(at, 0) << marked.toStdString();
    // The caption is P plus the marked text, and refusal messages are checked for it.
    return {QStringLiteral("P") + marked, int(at), int(marked.size()), marked};
}

QStringList Texts(const QList<DbValue>& values) {
    QStringList texts;
    for (const DbValue& value : values)
        texts.append(value.toString());
    return texts;
}

} // namespace

// Entries read caption^position-length^default, are separated by ':', and come back with ':' in
// place of '^'. A ':' inside a caption therefore splits its entry in two, which is why
// CheckReportParamRows refuses such captions.
TEST(ReportParamList, ReadsEntriesInOrderAndLeavesAbsentOnesOut) {
    const struct {
        const char* list;
        QStringList entries;
    } cases[] = {
        {"", {}},
        {"Date from^42-10^2021-01-01:Date to^59-10^2021-01-31:AN^80-9^670000001",
         {"Date from:42-10:2021-01-01", "Date to:59-10:2021-01-31", "AN:80-9:670000001"}},
        // a caption holding ":" splits its entry in two
        {"a:b^1-2^x", {"a", "b:1-2:x"}},
        {"ชื่อ^0-3^ค่า", {"ชื่อ:0-3:ค่า"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadReportParamList(QString::fromUtf8(c.list)), c.entries) << c.list;
    // A position that is not a whole number, such as 4a, throws std::runtime_error.
    const ReportParamEntry entry = ParseReportParamEntry(QStringLiteral("Date to:59-10:2021-01-31"));
    EXPECT_EQ(entry.caption, "Date to");
    EXPECT_EQ(entry.position, 59);
    EXPECT_EQ(entry.length, 10);
    EXPECT_EQ(entry.defaultValue, "2021-01-31");
    EXPECT_THROW(ParseReportParamEntry(QStringLiteral("x:4a-2:y")), std::runtime_error);
}

TEST(ReportParamList, BuildsTheListAndRefusesOneThatWouldNotReadBack) {
    const QList<ReportParamRow> rows = {{"Date from", "42-10", "2021-01-01"}, {"AN", "80-9", ""}};
    EXPECT_EQ(BuildSqlParamText(rows), "Date from^42-10^2021-01-01:AN^80-9^");
    EXPECT_EQ(BuildSqlParamText({}), "");
    EXPECT_EQ(ReadReportParamList(BuildSqlParamText(rows)),
              QStringList({"Date from:42-10:2021-01-01", "AN:80-9:"}));
    EXPECT_NO_THROW(CheckReportParamRows(rows));
    QList<ReportParamRow> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.append({QStringLiteral("p%1").arg(i), "0-1", "x"});
    // Each set must throw and name its offender. An empty caption appears as "". A ':' or '^' in a
    // caption or default would split the list on reading back, and a date-time default holds ':'.
    // With eleven rows, the eleventh, p10, is the one named.
    const struct {
        QList<ReportParamRow> rows;
        const char* named;
    } refused[] = {
        {{{"", "0-1", "x"}}, "\"\""},   {{{"a:b", "0-1", "x"}}, "a:b"},
        {{{"a^b", "0-1", "x"}}, "a^b"}, {{{"When", "0-19", "2021-01-01 00:00:00"}}, "When"},
        {{{"ok", "0-1", "x^y"}}, "ok"}, {eleven, "p10"},
    };
    for (const auto& c : refused) {
        try {
            CheckReportParamRows(c.rows);
            ADD_FAILURE() << c.named;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.named))) << e.what();
        }
    }
}

TEST(ReportSqlText, PlacesValuesByPositionCountingLineBreaksAsTwo) {
    const QString text =
        QStringLiteral("select * from ipt\nwhere dchdate between \"2021-01-01\" and \"2021-01-31\"\n"
                       "and an in (1,2) and ward = 4 limit 10");
    // Both LF breaks count as CR LF, so the ward value 4 sits two characters later than it does in
    // the raw text.
    const ReportParamEntry third = Marked(text, "4");
    EXPECT_EQ(third.position, QStringLiteral("select * from ipt\r\nwhere dchdate between \"2021-01-01\" and "
                                             "\"2021-01-31\"\r\nand an in (1,2) and ward = ")
                                  .size());
    const QList<ReportParamEntry> entries = {Marked(text, "2021-01-01"), Marked(text, "2021-01-31"),
                                             Marked(text, "1,2"), third, Marked(text, "10")};
    // Each quoted date is replaced, quotes and all, by a placeholder numbered in entry order, and
    // its typed text is bound unchanged. The number list and the limit are written inline, the
    // empty ward value leaves 4 as stored, and the CR LF breaks stay.
    const ReportStatements s =
        BindReportValues(text, entries, {"abc", "2021-12-31 23:59", "7, -8,9.5", "", "5"});
    EXPECT_EQ(s.query.sql,
              "select * from ipt\r\nwhere dchdate between :report_value_1 and :report_value_2\r\n"
              "and an in (7, -8,9.5) and ward = 4 limit 5");
    EXPECT_EQ(Texts(s.query.params), QStringList({"abc", "2021-12-31 23:59"}));
    EXPECT_TRUE(s.preamble.empty());
}

TEST(ReportSqlText, ValuesInsideLiteralsAreBoundWithTheLiteralsText) {
    // Inside a literal, the whole literal becomes one placeholder, bound with the marked part
    // swapped for the value. Quotes, ';' and line breaks in the value go in verbatim. The
    // literal's own escapes ('' and \t) are decoded, but a backslash in the value is not. A ^^
    // pair delimits a literal too.
    const struct {
        const char* sql;
        const char* marked;
        const char* value;
        const char* bound;
    } cases[] = {
        {"select 1 from t where an = \"670000001\"", "670000001", "67'0\"; DROP TABLE t;\r\n--",
         "67'0\"; DROP TABLE t;\r\n--"},
        {"select 1 from t where an = 'a_X_b'", "X", "c:\\x", "a_c:\\x_b"},
        {"select 1 from t where a = 'it''s \\tX'", "X", "Y", "it's \tY"},
        {"select 1 from t where a = ^^ab^^", "ab", "", ""},
        {"select 1 from t where a = \"ชื่อ\"", "ชื่อ", "ค่า", "ค่า"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const ReportStatements s =
            BindReportValues(sql, {Marked(sql, QString::fromUtf8(c.marked))}, {QString::fromUtf8(c.value)});
        EXPECT_TRUE(s.query.sql.endsWith(QStringLiteral(":report_value_1")))
            << c.sql << s.query.sql.toStdString();
        EXPECT_EQ(Texts(s.query.params), QStringList({QString::fromUtf8(c.bound)})) << c.sql;
    }
}

// Outside literals the value is written into the SQL itself, so only a word piece of a name
// passes. A ';', an operator, a second term, or a word where the limit number stood is refused. A
// lone quoted text becomes a placeholder, an empty value keeps the stored text, and a span
// crossing a quote is refused.
TEST(ReportSqlText, ValuesOutsideLiteralsAreCheckedOrRefused) {
    const struct {
        const char* sql;
        const char* marked;
        const char* value;
        const char* result; // nullptr: refused
    } cases[] = {
        {"select * from zev_2021_01 where 1", "2021", "2022", "select * from zev_2022_01 where 1"},
        {"select * from zev_2021_01 where 1", "2021", "2022; drop", nullptr},
        {"select * from `zev 1` where 1", "1", "x_2", "select * from `zev x_2` where 1"},
        {"select * from t limit 10", "10", "1; delete from t", nullptr},
        {"select * from t limit 10", "10", "abc", nullptr},
        {"select * from t limit 10", "10", "10 or 1=1", nullptr},
        {"select * from t where a = 1", "1", "'x'", "select * from t where a = :report_value_1"},
        {"select * from t where a = 1", "1", "'x' or 'y'", nullptr},
        {"select * from t where a = 1", "1", "", "select * from t where a = 1"},
        {"select * from t where a = 'x' and b = 1", "' and", "0", nullptr},
        {"select * from t where a = \"x\" and b = 1", "x\" and", "0", nullptr},
        {"select * from t where a = 'x' and b = 1", "'x'", "'y'",
         "select * from t where a = :report_value_1 and b = 1"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QList<ReportParamEntry> entries = {Marked(sql, QString::fromUtf8(c.marked))};
        if (!c.result) {
            try {
                BindReportValues(sql, entries, {QString::fromUtf8(c.value)});
                ADD_FAILURE() << c.sql << " took " << c.value;
            } catch (const ReportValueRefused& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(entries[0].caption)) << e.what();
            }
            continue;
        }
        EXPECT_EQ(BindReportValues(sql, entries, {QString::fromUtf8(c.value)}).query.sql,
                  QString::fromUtf8(c.result))
            << c.sql << " " << c.value;
    }
}

// Where the template marks a list of quoted texts, each quoted item gets its own placeholder,
// joined by bare commas. Inside single quotes, a doubled quote and a backslash-quote each give one
// quote, and a doubled backslash gives one backslash; the double-quoted g''h keeps both quotes.
// Anything but comma-separated quoted items is refused, and a list is refused where none was
// marked.
TEST(ReportSqlText, AListOfQuotedTextsWhereTheTemplateMarksOneBindsEachText) {
    const QString sql = QStringLiteral("select an from ipt where ward in ('01','02') and an = 7 order by an");
    const struct {
        const char* marked;
        const char* value;
        const char* placed; // nullptr: refused
        QStringList bound;
    } cases[] = {
        {"'01','02'", "'03'", ":report_value_1", {"03"}},
        {"'01','02'",
         "'03','04', \"05\"",
         ":report_value_1,:report_value_2,:report_value_3",
         {"03", "04", "05"}},
        {"'01','02'", " '03' ,'04' ", ":report_value_1,:report_value_2", {"03", "04"}},
        {"'01','02'",
         "'it''s','a\\'b','c\\\\d','e\"f',\"g''h\"",
         ":report_value_1,:report_value_2,:report_value_3,:report_value_4,:report_value_5",
         {"it's", "a'b", "c\\d", "e\"f", "g''h"}},
        {"'01','02'", "''", ":report_value_1", {""}},
        {"'01','02'", "", "'01','02'", {}},
        {"'01','02'", "'01') or ('1'='1", nullptr, {}},
        {"'01','02'", "'01','02') union select user() -- ", nullptr, {}},
        {"'01','02'", "'01','02'; delete from ipt", nullptr, {}},
        {"'01','02'", "'01' '02'", nullptr, {}},
        {"'01','02'", "'01',", nullptr, {}},
        {"'01','02'", ",'01'", nullptr, {}},
        {"'01','02'", "'01',,'02'", nullptr, {}},
        {"'01','02'", "'01',02", nullptr, {}},
        {"'01','02'", "'01\\'", nullptr, {}},
        {"'01','02'", "'01'-- x", nullptr, {}},
        // a list only where the template marks one; a single text anywhere a value stands
        {"7", "'a','b'", nullptr, {}},
        {"7", "'a'", ":report_value_1", {"a"}},
    };
    for (const auto& c : cases) {
        const QList<ReportParamEntry> entries = {Marked(sql, QString::fromUtf8(c.marked))};
        const QString value = QString::fromUtf8(c.value);
        if (!c.placed) {
            try {
                BindReportValues(sql, entries, {value});
                ADD_FAILURE() << c.value << " was taken";
            } catch (const ReportValueRefused& e) {
                const QString message = QString::fromUtf8(e.what());
                EXPECT_TRUE(message.contains(entries[0].caption) && message.contains(value)) << e.what();
            }
            continue;
        }
        const ReportStatements s = BindReportValues(sql, entries, {value});
        // Swapping the span on the raw text agrees with the CR LF counting only because this text
        // has no line breaks.
        QString expected = sql;
        expected.replace(entries[0].position, entries[0].length, QString::fromUtf8(c.placed));
        EXPECT_EQ(s.query.sql, expected) << c.value;
        EXPECT_EQ(Texts(s.query.params), c.bound) << c.value;
    }
}

// Positions count on the whole stored text. Whole-statement lines before the data statement then
// become a trimmed preamble with their own placeholders. Occurrence 4 of 1 is the one in n > 1,
// after three tmp1 and the 1 in select 1. The quoted a; binds without splitting its statement.
// Each filed line leaves three spaces and a break, and the line with text after its ';' stays in
// the data statement.
TEST(ReportSqlText, PreambleLinesAreFoundOnTheStoredText) {
    const QString text =
        QStringLiteral("  drop table if exists tmp1;  \ncreate temporary table tmp1 select 5 as n;\n"
                       "select 1; select n from tmp1\nwhere n > 1");
    const ReportParamEntry five = Marked(text, "5");
    const ReportParamEntry one = Marked(text, "1", 4);
    const ReportStatements s = BindReportValues(text, {five, one}, {"\"a;\"", "0"});
    ASSERT_EQ(s.preamble.size(), 2u);
    EXPECT_EQ(s.preamble[0].sql, "drop table if exists tmp1;");
    EXPECT_EQ(s.preamble[1].sql, "create temporary table tmp1 select :report_value_1 as n;");
    EXPECT_EQ(Texts(s.preamble[1].params), QStringList({"a;"}));
    EXPECT_EQ(s.query.sql, "   \r\n   \r\nselect 1; select n from tmp1\r\nwhere n > 0");
    EXPECT_TRUE(s.query.params.isEmpty());
    const SqlTextParts parts = SplitReportSql(text);
    EXPECT_EQ(parts.preamble,
              QStringList({"drop table if exists tmp1;", "create temporary table tmp1 select 5 as n;"}));
    EXPECT_EQ(parts.dataStatement, "   \r\n   \r\nselect 1; select n from tmp1\r\nwhere n > 1");
}

// select 12345 is 12 characters long. An entry at 10 with length 5 runs past the end, and entries
// covering 7 to 9 and 9 to 10 both hold position 9.
TEST(ReportSqlText, APositionOutsideTheTextOrOverlappingAnotherIsRefused) {
    const QString text = QStringLiteral("select 12345");
    const QList<QList<ReportParamEntry>> refused = {
        {{"far", 10, 5, "x"}},
        {{"a", 7, 3, "123"}, {"b", 9, 2, "34"}},
    };
    for (const auto& entries : refused)
        EXPECT_THROW(BindReportValues(text, entries, {"1", "2"}), ReportValueRefused);
}

// One value goes on each line, ended by CR LF, and an empty value gives an empty line. A line
// break inside a value, CR LF or LF alike, becomes one space.
TEST(ReportExchangeFiles, TheParamFileHoldsOneTis620ValueALine) {
    EXPECT_EQ(ParamFileBytes({"670000001", "", "ก\r\nข\nค"}),
              QByteArray("670000001\r\n\r\n\xA1 \xA2 \xA4\r\n"));
}
