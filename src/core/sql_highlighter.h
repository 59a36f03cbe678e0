#pragma once
// Syntax colouring of SQL text: comments olive italic, numbers navy, strings purple, symbols blue,
// reserved words and statements bold.
#include <QList>
#include <QSyntaxHighlighter>

enum class SqlToken { Comment, Number, String, Symbol, ReservedWord };

struct SqlSpan {
    int start = 0;
    int length = 0;
    SqlToken token = SqlToken::Symbol;
    bool operator==(const SqlSpan&) const = default;
};

// What a line leaves open for the next one.
enum class SqlLineState { Normal = 0, InBlockComment, InSingleQuoted, InDoubleQuoted };

struct SqlLineSpans {
    QList<SqlSpan> spans;
    SqlLineState endState = SqlLineState::Normal;
};

// The coloured spans of one line, starting in the state the previous line left. Comments are "-- "
// and "#" to the end of the line and "/* */" over lines; strings take backslash escapes and doubled
// quotes; back-quoted names stay plain.
SqlLineSpans SqlHighlightLine(QStringView line, SqlLineState startState);
bool IsSqlReservedWord(QStringView word);

class SqlSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SqlSyntaxHighlighter(QTextDocument* document);

    static QTextCharFormat TokenFormat(SqlToken token);

protected:
    void highlightBlock(const QString& text) override;
};
