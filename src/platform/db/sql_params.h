#pragma once
// The ":name" parameters of a statement: a colon followed by letters, digits or underscores,
// outside quoted text, back quotes and comments; ":=" is no parameter.
#include <QString>
#include <QStringList>

struct ParsedStatement {
    // texts.size() == occurrences.size() + 1: text, parameter, text, ..., text.
    QStringList texts;
    QStringList occurrences;
    // Each name once, in the order of its first occurrence (names compare without case).
    QStringList names;
};

ParsedStatement ParseStatementParams(const QString& sql);
