#pragma once
// Helpers of the archive schema tests: the tables as information_schema shows them.
#include "tests/core/test_database.h"

#include <QStringList>

#include <vector>

// A table as the tests expect it: columns as "name type[ NOT NULL][ DEFAULT x][ AUTO_INCREMENT]" in
// their order, keys as "PRIMARY KEY (a,b)", "UNIQUE KEY n (a)" or "KEY n (a,b)" in name order.
struct TableShape {
    QString name;
    QString engine;
    QStringList columns;
    QStringList keys;
};

// The digest that the tests give the seed user "demo" (md5 of "demo-password").
extern const QString kAdminDigest;

QStringList TableColumns(TestSession& s, const QString& table);
QStringList TableKeys(TestSession& s, const QString& table);
// The engine and character set of the table, as "MyISAM tis620".
QString TableKind(TestSession& s, const QString& table);
// Every table of the session's database, in name order.
QStringList TableNames(TestSession& s);
// Every table with its kind, columns, keys and row count: equal snapshots mean an unchanged schema.
QStringList SchemaSnapshot(TestSession& s);
// Checks one table against its shape (engine, tis620, columns, keys).
void ExpectTable(TestSession& s, const TableShape& shape);

// The server's error text of a statement that must fail.
QString ErrorOf(TestSession& s, const QString& statement);

// Runs the empty-schema script on the database.
void CreateArchive(TestSession& s);
