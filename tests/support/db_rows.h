#pragma once
// Rows of a statement as the tests compare them.
#include "platform/db/db_value.h"

#include <QStringList>

class Connection;

// Each row as its values joined with "|" (NULL as "NULL").
QStringList RowTexts(Connection& session, const QString& statement);
// The first value of the first row; unassigned when there is no row.
DbValue FirstValue(Connection& session, const QString& statement);
