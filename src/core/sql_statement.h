#pragma once
// A statement with ":name" parameters and the values bound to them, as statement builders return it.
#include "core/data_routines.h"

#include <QList>
#include <QString>

struct SqlBinding {
    QString name; // without the colon
    QString value;
    bool operator==(const SqlBinding&) const = default;
};

struct SqlStatement {
    QString sql; // with ":name" parameters
    QList<SqlBinding> values;
};

// The statement's values in the order of its parameters' first occurrence, as the data routines bind them.
ParamValues StatementValues(const SqlStatement& statement);

// "!" put before every "!", "%" and "_", for a LIKE ... ESCAPE '!'.
QString EscapeLikeText(const QString& text);
