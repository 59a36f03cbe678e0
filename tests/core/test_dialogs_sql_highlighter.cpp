/*
 * Checks the SQL highlighter at two levels. SqlHighlightLine is tested on single lines, each with
 * a start state, the coloured spans expected and the end state. SqlSyntaxHighlighter is tested on
 * a text document, where the state one block leaves decides how the next block is coloured.
 */
#include "core/sql_highlighter.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using T = SqlToken;
using S = SqlLineState;

// One line, the state carried in from the line above, the spans expected and the state passed on.
struct LineCase {
    const char* line;
    SqlLineState start;
    QList<SqlSpan> spans;
    SqlLineState end;
};

// Prints spans as (start,length,token) so a failed comparison shows the whole list.
std::string describe(const QList<SqlSpan>& spans) {
    std::string text;
    for (const SqlSpan& s : spans)
        text += "(" + std::to_string(s.start) + "," + std::to_string(s.length) + "," +
                std::to_string(int(s.token)) + ")";
    return text;
}

} // namespace

TEST(SqlHighlighter, ColoursEachKindOfToken) {
    // A doubled quote and a backslash both stay inside a string, so 'it''s \' ok' is one
    // 13-character span. A backquoted `from` gets no span. In 'a--1', '--' is a symbol, not a
    // comment. x2 and select_all are not coloured, while 1e5 at 14 is a number.
    const LineCase cases[] = {
        {"SELECT a, 12.5 FROM t",
         S::Normal,
         {{0, 6, T::ReservedWord}, {8, 1, T::Symbol}, {10, 4, T::Number}, {15, 4, T::ReservedWord}},
         S::Normal},
        {"where x <= 'it''s \\' ok' -- note",
         S::Normal,
         {{0, 5, T::ReservedWord}, {8, 2, T::Symbol}, {11, 13, T::String}, {25, 7, T::Comment}},
         S::Normal},
        {"select `from`, \"a\" # mysql",
         S::Normal,
         {{0, 6, T::ReservedWord}, {13, 1, T::Symbol}, {15, 3, T::String}, {19, 7, T::Comment}},
         S::Normal},
        {"a--1", S::Normal, {{1, 2, T::Symbol}, {3, 1, T::Number}}, S::Normal},
        {"x2 select_all 1e5", S::Normal, {{14, 3, T::Number}}, S::Normal},
        {"hn = :hn1 /* open",
         S::Normal,
         {{3, 1, T::Symbol}, {5, 1, T::Symbol}, {10, 7, T::Comment}},
         S::InBlockComment},
        {"still */ and 'open",
         S::InBlockComment,
         {{0, 8, T::Comment}, {9, 3, T::ReservedWord}, {13, 5, T::String}},
         S::InSingleQuoted},
        {"closed' from", S::InSingleQuoted, {{0, 7, T::String}, {8, 4, T::ReservedWord}}, S::Normal},
        {"ends \\", S::InDoubleQuoted, {{0, 6, T::String}}, S::InDoubleQuoted},
    };
    for (const auto& c : cases) {
        const SqlLineSpans result = SqlHighlightLine(QString::fromUtf8(c.line), c.start);
        EXPECT_EQ(describe(result.spans), describe(c.spans)) << c.line;
        EXPECT_EQ(result.endState, c.end) << c.line;
    }
}

TEST(SqlHighlighter, CarriesAnOpenCommentToTheNextLines) {
    QPlainTextEdit editor;
    QTextDocument& document = *editor.document();
    SqlSyntaxHighlighter highlighter(&document);
    editor.setPlainText("/* first\nselect\n*/ select");
    const auto formatsOf = [&](int line) { return document.findBlockByNumber(line).layout()->formats(); };
    ASSERT_EQ(formatsOf(1).size(), 1);
    EXPECT_TRUE(formatsOf(1)[0].format.fontItalic());
    ASSERT_EQ(formatsOf(2).size(), 2);
    EXPECT_EQ(formatsOf(2)[1].format.fontWeight(), QFont::Bold);

    // Closing the comment on the first line recolours the lines after it
    QTextCursor cursor(document.firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(" */");
    ASSERT_EQ(formatsOf(1).size(), 1);
    EXPECT_EQ(formatsOf(1)[0].format.fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatsOf(1)[0].format.fontItalic());
    ASSERT_EQ(formatsOf(2).size(), 2);
    EXPECT_EQ(formatsOf(2)[0].format.foreground().color(), QColor(0x00, 0x00, 0xFF));
}
