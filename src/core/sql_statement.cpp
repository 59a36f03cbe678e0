/*
 * Orders a statement's bound values by its parameter names and escapes text for LIKE patterns.
 */
#include "core/sql_statement.h"

#include "platform/db/sql_params.h"

ParamValues StatementValues(const SqlStatement& statement) {
    ParamValues values;
    // A parameter with no binding adds no value, and the first of several bindings with the same
    // name wins.
    for (const QString& name : ParseStatementParams(statement.sql).names)
        for (const SqlBinding& binding : statement.values)
            if (binding.name.compare(name, Qt::CaseInsensitive) == 0) {
                values.append(binding.value);
                break;
            }
    return values;
}

QString EscapeLikeText(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    // For example, "50%_a!" becomes "50!%!_a!!".
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return escaped;
}
