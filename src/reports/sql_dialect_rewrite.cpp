/*
 * Turns a statement written for MySQL into another server's forms by plain text searches.
 * RewriteSqlForDialect chooses, by the connection protocol, a concat rewrite with that server's
 * joiner and then at most one limit rewrite. The limit rewrites share HasLimitClause as their
 * guard and SplitAtLimit to cut the text at the first "limit ".
 */
#include "reports/sql_dialect_rewrite.h"

#include "platform/os/text_helpers.h"

namespace {

const QString kSelect = QStringLiteral("select ");
const QString kLimit = QStringLiteral("limit ");

// Both words may stand anywhere and in any order; ConvertLimitToRows asks for " limit " with a
// leading space instead.
bool HasLimitClause(const QString& text, const QString& limit = kLimit) {
    return text.contains(kSelect) && text.contains(limit);
}

// The statement cut at its first "limit ": the tail from there, the head before it without its
// leading "select ". With the last character kept back, the tail stops short of it and the head
// ends with it.
struct LimitParts {
    QString head;
    QString tail;
};

// The head drops the text's first seven characters, the length of "select ". Example with "select
// a from t limit 5\n": at is 16; without the last character kept, head is "a from t " and tail
// "limit 5\n"; with it kept, head is "a from t \n" and tail "limit 5".
LimitParts SplitAtLimit(const QString& text, bool keepLastCharacter) {
    const qsizetype at = text.indexOf(kLimit);
    if (!keepLastCharacter)
        return {text.left(at).mid(kSelect.size()), text.mid(at)};
    const QString last = text.right(1);
    return {(text.left(at) + last).mid(kSelect.size()), text.mid(at, text.size() - at - 1)};
}

} // namespace

QString ConvertConcatForDialect(const QString& text, const QString& joiner) {
    if (!text.contains(QStringLiteral("select")) || !text.contains(QStringLiteral("concat")))
        return text;
    const qsizetype start = text.indexOf(QStringLiteral("concat"));
    const qsizetype end = text.indexOf(QLatin1Char(')'), start);
    if (end < 0)
        return text;
    const QString expression = text.mid(start, end - start + 1);
    // The seven characters of "concat(" and the closing ")" are cut off: "concat(a,b)" has size 11
    // and gives "a,b", which with "||" becomes "cast((a||b) as varchar(250))".
    const QString inner = expression.size() > 8 ? expression.mid(7, expression.size() - 8) : QString();
    const QString replacement = QStringLiteral("cast((") +
                                ReplaceAllText(inner, QStringLiteral(","), joiner) +
                                QStringLiteral(") as varchar(250))");
    return ReplaceAllText(text, expression, replacement);
}

QString ConvertAllConcatForDialect(const QString& text, const QString& joiner) {
    QString result = text;
    // Stops as soon as a round leaves the text unchanged, as when a "concat" has no ")" after it,
    // which would otherwise loop forever.
    while (result.contains(QStringLiteral("concat"))) {
        const QString next = ConvertConcatForDialect(result, joiner);
        if (next == result)
            break;
        result = next;
    }
    return result;
}

QString ConvertLimitToTop(const QString& text, DialectQuery query) {
    if (!HasLimitClause(text))
        return text;
    const LimitParts parts = SplitAtLimit(text, query == DialectQuery::ZQuery);
    // Example, ZQuery: "select a from t limit 5\n" becomes "select top 5 a from t \n".
    return kSelect + ReplaceAllText(parts.tail, QStringLiteral("limit"), QStringLiteral("top")) +
           QLatin1Char(' ') + parts.head;
}

QString DropLimitClause(const QString& text, DialectQuery query) {
    if (!HasLimitClause(text))
        return text;
    return kSelect + SplitAtLimit(text, query == DialectQuery::ZQuery).head;
}

QString ConvertLimitToFirst(const QString& text) {
    if (!HasLimitClause(text))
        return text;
    const LimitParts parts = SplitAtLimit(text, true);
    return kSelect + ReplaceAllText(parts.tail, QStringLiteral("limit"), QStringLiteral("first")) +
           QLatin1Char(' ') + parts.head;
}

QString ConvertLimitToRows(const QString& text) {
    if (!HasLimitClause(text, QStringLiteral(" limit ")))
        return text;
    const LimitParts parts = SplitAtLimit(text, true);
    // Example: "select a from t limit 5\n" becomes "select a from t \n rows 5".
    return kSelect + parts.head + QLatin1Char(' ') +
           ReplaceAllText(parts.tail, QStringLiteral("limit"), QStringLiteral("rows"));
}

QString RewriteSqlForDialect(const QString& text, const QString& protocol, DialectQuery query) {
    const QString bars = QStringLiteral("||");
    if (protocol == QLatin1String("postgresql-7.4"))
        return ConvertAllConcatForDialect(text, bars);
    if (protocol == QLatin1String("mssql") || protocol == QLatin1String("ado"))
        return ConvertLimitToTop(ConvertAllConcatForDialect(text, QStringLiteral("+")), query);
    if (protocol == QLatin1String("oracle-9i"))
        return DropLimitClause(ConvertAllConcatForDialect(text, bars), query);
    const bool firebird = protocol == QLatin1String("firebird-1.5");
    if (!firebird && protocol != QLatin1String("interbase-6"))
        return text;
    const QString joined = ConvertAllConcatForDialect(text, bars);
    const QString limited = firebird ? ConvertLimitToFirst(joined) : ConvertLimitToRows(joined);
    return ReplaceAllText(limited, QStringLiteral("rtrim("), QStringLiteral("("));
}
