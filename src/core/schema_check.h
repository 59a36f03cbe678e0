#pragma once
// The schema check of the archive, run once after login by the main form's Timer_startTimer: creates
// the tables that later versions added, adds missing columns, makes sure that get_serialnumber works
// and sets the program-wide values that depend on the database.
#include "platform/db/sql_script.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

// The rows of a result with its column names, in the server's order.
struct SqlRows {
    QStringList columns;
    QList<QVariantList> rows;

    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant firstValue() const;
    // The value of the column (name compared without regard to case) in the row; invalid when absent.
    QVariant value(int row, const QString& column) const;
};

// The archive session of the check. execute() sends CREATE, ALTER and the function statements;
// open() sends the probes and the function's test calls and returns their rows. Both throw an
// exception derived from std::exception whose what() is the server's text.
class SchemaCheckDatabase : public SqlExecutor {
public:
    virtual SqlRows open(const QString& statement) = 0;
};

// Runs the check on the archive. setShortDateFormat receives "d/M/yyyy" (may be empty).
// A refused CREATE or ALTER shows the server's text and the check goes on; a probe that fails
// throws and ends the check there (the caller's handler shows the error box).
void RunSchemaCheck(SchemaCheckDatabase& db, const std::function<void(const QString&)>& setShortDateFormat);
