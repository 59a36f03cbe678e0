#pragma once
// Two rows of a table without a usable key that the column's collation takes as equal (letter case,
// trailing blanks) or that differ in one Thai character, for tests that edit or delete exactly one.
#include "platform/db/client_dataset.h"

#include <QStringList>

class Connection;

struct LookalikeRows {
    const char* name;
    QString kept;    // the first row, left as it is
    QString changed; // the second row, edited or deleted
};

inline const LookalikeRows LookalikeRowCases[] = {
    {"letter case", "abc", "ABC"},
    {"trailing blanks", "abc", "abc  "},
    {"name in capitals", "Somchai", "SOMCHAI"},
    {"Thai tone mark", "ป่าไม้", "ป้าไม้"},
};

// The option lists of a tis620 and a utf8mb4 session.
inline const QStringList LookalikeSessions[] = {{}, {"charset=utf8mb4"}};

// Table `look` (v varchar(20), n int, plus the given columns) holding (kept, 1) and (changed, 1) in
// that order; the statement that reads it is "select v, n from look".
void CreateLookalikeTable(Connection& c, const LookalikeRows& rows, const QString& extraColumns = QString());
inline const QString LookalikeSelect = QStringLiteral("select v, n from look");
// The second row, found by its exact value, gets n = 2, or is deleted.
void ChangeSecondLookalike(ClientDataSet& ds, const LookalikeRows& rows, bool remove);
// What the table must hold afterwards, and what it holds: "value|n" lines in row order.
QStringList ExpectedLookalikes(const LookalikeRows& rows, bool removed);
QStringList LookalikeTableLines(Connection& c);
