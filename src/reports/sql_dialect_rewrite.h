#pragma once
// Report statements are written for MySQL; before a designer query opens on another server, its
// concat calls and trailing limit clause are turned into that server's forms by position searches
// on the text, without parsing. Searches are case-sensitive and find the first occurrence.
#include <QString>

// The two designer queries cut the text apart differently in the limit rewrites: the second keeps
// the text's last character (its final line feed) at the end of the result.
enum class DialectQuery { MySqlQuery, ZQuery };

// The text with its first concat(...) expression, up to the first ")" after it, written as
// "cast((" + arguments joined by joiner + ") as varchar(250))" wherever that exact expression stands.
// Unchanged without "select" or "concat", or when no ")" follows the "concat".
QString ConvertConcatForDialect(const QString& text, const QString& joiner);
// The concat rewrite repeated while "concat" stays and a round changes the text.
QString ConvertAllConcatForDialect(const QString& text, const QString& joiner);

// "limit" moved behind the leading "select " as "top" (needs "select " and "limit ").
QString ConvertLimitToTop(const QString& text, DialectQuery query);
// The limit clause and everything after it dropped (needs "select " and "limit ").
QString DropLimitClause(const QString& text, DialectQuery query);
// Firebird: "limit" moved behind "select " as "first"; InterBase: moved to the end as "rows".
QString ConvertLimitToFirst(const QString& text);
QString ConvertLimitToRows(const QString& text);

// Every rewrite the protocol of the hospital-system connection selects, in their order; a MySQL or
// unknown protocol changes nothing.
QString RewriteSqlForDialect(const QString& text, const QString& protocol, DialectQuery query);
