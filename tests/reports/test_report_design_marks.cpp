/*
 * Tests the report designer's helpers. They cover marking a selected span of SQL as a parameter
 * and mapping the mark back to an editor range, binding values over marked SQL, the database kind
 * for a connection protocol, which scripts run on the run page, and the Pascal highlighter's
 * formats. Mark finds the selected text and passes its start and end offsets to MarkSelection.
 */
#include "reports/pascal_highlighter.h"
#include "reports/report_design_lists.h"
#include "reports/report_design_marks.h"
#include "reports/report_sql_text.h"
#include "tests/support/qstring_print.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The first date starts at offset 33 and the second at offset 50, each 10 characters long.
const QString kLine = QStringLiteral("select * from t where d between \"2021-01-01\" and \"2021-01-31\"");

ReportParamRow Mark(const QString& text, const QString& selected, int markedCount = 0) {
    // indexOf takes the first occurrence of the selection, so each case selects text that appears
    // once.
    const int start = int(text.indexOf(selected));
    return MarkSelection(text, start, start + int(selected.size()), markedCount);
}

} // namespace

// Offsets are counted as if each \n were \r\n. With the eleven-character prefix "0123456789\n"
// counted as 12, offset 33 becomes 45 and 50 becomes 62; in "a\n\nb = 'x'", 'x' starts at index 7
// and two breaks make it 9. The stored default also turns "1,\n2" into "1,\r\n2", length 5, and
// EditorRangeOf must map each place back to the exact selection.
TEST(ReportDesignMarks, PositionsAndLengthsCountEveryLineBreakAsTwo) {
    const QString above = QStringLiteral("0123456789\n") + kLine;
    const struct {
        QString text;
        QString selected;
        QString place;
        QString defaultValue;
    } cases[] = {
        {kLine, "2021-01-01", "33-10", "2021-01-01"},
        {kLine, "2021-01-31", "50-10", "2021-01-31"},
        {above, "2021-01-01", "45-10", "2021-01-01"},
        {above, "2021-01-31", "62-10", "2021-01-31"},
        {QStringLiteral("select 1,\n2 as b"), "1,\n2", "7-5", "1,\r\n2"},
        {QStringLiteral("a\n\nb = 'x'"), "'x'", "9-3", "'x'"},
    };
    for (const auto& c : cases) {
        const ReportParamRow row = Mark(c.text, c.selected);
        EXPECT_EQ(row.caption, "String");
        EXPECT_EQ(row.positionAndLength, c.place) << c.text.toStdString();
        EXPECT_EQ(row.defaultValue, c.defaultValue) << c.text.toStdString();
        int position = 0;
        int length = 0;
        ASSERT_TRUE(ReadMarkPlace(row.positionAndLength, position, length));
        const EditorRange range = EditorRangeOf(c.text, position, length);
        EXPECT_EQ(c.text.mid(range.start, range.length), c.selected) << c.text.toStdString();
    }
}

// The mark is stored as parameter text, parsed back and then bound to "5,6" over the CRLF form of
// the SQL; only "1,\r\n2" may be replaced, and the later line break stays \r\n.
TEST(ReportDesignMarks, AMarkOverLinesIsReplacedExactlyByThePrint) {
    const QString text = QStringLiteral("select 1,\n2 as b\nfrom dual");
    const ReportParamRow row = Mark(text, "1,\n2");
    const QList<ReportParamEntry> entries =
        ParseReportParamEntries(ReadReportParamList(BuildSqlParamText({row})));
    const ReportStatements statements = BindReportValues(ToCrLfText(text), entries, {"5,6"});
    EXPECT_EQ(statements.query.sql, "select 5,6 as b\r\nfrom dual");
}

// A value holding ":" or "^" is refused with a message naming both characters, and a mark made
// when 10 already exist is refused while one made at 9 is allowed.
TEST(ReportDesignMarks, MarksThatWouldNotReadBackAreRefused) {
    const struct {
        QString text;
        QString selected;
        int marked;
        QString reason;
    } cases[] = {
        {"select 'a:b'", "'a:b'", 0, "\":\" หรือ \"^\""},
        {"select 'a^b'", "'a^b'", 0, "\":\" หรือ \"^\""},
        {"select 1", "1", 10, "ไม่เกิน 10"},
    };
    for (const auto& c : cases) {
        try {
            Mark(c.text, c.selected, c.marked);
            ADD_FAILURE() << c.text.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
    }
    EXPECT_NO_THROW(Mark("select 1", "1", 9));
}

// Versioned "mysql" and "postgresql" protocols map to their own kinds, "mssql" maps to MSSQL with
// resolve turned off, and any other protocol, unversioned "mysql" included, falls back to the
// given default. resolve starts true before each call, so a false result shows that the function
// cleared it.
TEST(ReportDesignLists, DatabaseKindOfTheProtocol) {
    const struct {
        QString protocol;
        QString kind;
        bool resolve;
    } cases[] = {
        {"mysql-4.1", "MySQL", true},     {"postgresql-7.4", "PostgreSQL", true},
        {"oracle-9i", "Interbase", true}, {"mssql", "MSSQL", false},
        {"mysql", "Interbase", true},
    };
    for (const auto& c : cases) {
        bool resolve = true;
        EXPECT_EQ(DesignerDatabaseKind(c.protocol, "Interbase", resolve), c.kind) << c.protocol.toStdString();
        EXPECT_EQ(resolve, c.resolve) << c.protocol.toStdString();
    }
}

// A script runs only when it starts with unit or program, in any case; a bare procedure and a
// comment that contains "programme" do not.
TEST(ReportDesignLists, ScriptRunsWithUnitOrProgram) {
    const struct {
        QString script;
        bool runs;
    } cases[] = {
        {"procedure Main;\nbegin\nend;", false},
        {"unit x;\nprocedure main;", true},
        {"Program p;\nbegin end.", true},
        {"{ programme }", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptRunsOnRunPage(c.script), c.runs) << c.script.toStdString();
    EXPECT_EQ(EditorPositionText(1, 3), "Line:   2   Col:   4");
}

TEST(PascalHighlighter, ColoursTokensAndCommentsOverLines) {
    QTextDocument document;
    PascalSyntaxHighlighter highlighter(&document);
    document.setPlainText("begin x := 'ab' + 12; { note\nstill } end; // done");
    highlighter.rehighlight();
    // Returns the format range that covers the column, or an empty format when none does, so
    // unhighlighted text reports no foreground brush.
    const auto formatAt = [&](int block, int column) {
        const QTextBlock b = document.findBlockByNumber(block);
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (column >= r.start && column < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    const struct {
        int block;
        int column;
        bool bold;
        bool italic;
        bool coloured;
    } cases[] = {
        {0, 0, true, false, true},   // begin
        {0, 6, false, false, false}, // x
        {0, 11, false, false, true}, // 'ab'
        {0, 18, false, false, true}, // 12
        {0, 23, false, true, true},  // { note
        {1, 2, false, true, true},   // still }
        {1, 8, true, false, true},   // end
        {1, 16, false, true, true},  // // done
    };
    // The comment opened by "{" at column 23 of block 0 must still be italic at column 2 of block
    // 1, so the highlighter carries the comment state across lines; "end" after the closing brace
    // is bold again.
    for (const auto& c : cases) {
        const QTextCharFormat f = formatAt(c.block, c.column);
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold) << c.block << ":" << c.column;
        EXPECT_EQ(f.fontItalic(), c.italic) << c.block << ":" << c.column;
        EXPECT_EQ(f.hasProperty(QTextFormat::ForegroundBrush), c.coloured) << c.block << ":" << c.column;
    }
}
