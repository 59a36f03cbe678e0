/*
 * Helpers that describe a MySQL database through information_schema as sorted text lines, so tests
 * can compare the schema with expected TableShape values. SchemaSnapshot lists each table's
 * engine, character set, row count, columns and keys. ExpectTable checks one table, and requires
 * tis620 for the table and for each character column. ErrorOf runs a statement that should fail
 * and returns its message. CreateArchive loads the empty schema script.
 */
#include "tests/core/archive_schema_fixture.h"

#include "core/schema_sql.h"

#include <gtest/gtest.h>

// Passed into EmptySchemaScript when the archive is created.
const QString kAdminDigest = QStringLiteral("4b4d9529148d8d9440d7e20c78287f69");

namespace {

// Wraps the text in single quotes for use as an SQL string literal.
QString quoted(const QString& text) { return "'" + text + "'"; }

QString where(const QString& table) {
    // Limits the query to the named table in the current database.
    return " where table_schema=database() and table_name=" + quoted(table);
}

} // namespace

// One line per column, in ordinal order, such as "id int(11) NOT NULL AUTO_INCREMENT". A default
// reported as the text NULL counts as no default.
QStringList TableColumns(TestSession& s, const QString& table) {
    QStringList columns;
    const SqlRows rows = s.query("select column_name, column_type, is_nullable, column_default, extra "
                                 "from information_schema.columns" +
                                 where(table) + " order by ordinal_position");
    for (const QVariantList& r : rows.rows) {
        QString line = r[0].toString() + " " + r[1].toString();
        if (r[2].toString() == u"NO")
            line += " NOT NULL";
        if (!r[3].isNull() && r[3].toString() != u"NULL")
            line += " DEFAULT " + r[3].toString();
        if (r[4].toString().contains(u"auto_increment"))
            line += " AUTO_INCREMENT";
        columns.append(line);
    }
    return columns;
}

// Index columns are joined in index order. non_unique 0 marks a unique key, and PRIMARY gets its
// own form, such as "PRIMARY KEY (id)".
QStringList TableKeys(TestSession& s, const QString& table) {
    QStringList keys;
    const SqlRows rows =
        s.query("select index_name, non_unique, group_concat(column_name order by seq_in_index) "
                "from information_schema.statistics" +
                where(table) + " group by index_name, non_unique order by index_name");
    for (const QVariantList& r : rows.rows) {
        const QString name = r[0].toString();
        const QString columns = "(" + r[2].toString() + ")";
        if (name == u"PRIMARY")
            keys.append("PRIMARY KEY " + columns);
        else
            keys.append((r[1].toInt() == 0 ? "UNIQUE KEY " : "KEY ") + name + " " + columns);
    }
    return keys;
}

// The character set is found through the table's collation, giving text such as "InnoDB tis620".
QString TableKind(TestSession& s, const QString& table) {
    return s
        .value("select concat(t.engine, ' ', c.character_set_name) from information_schema.tables t "
               "join information_schema.collation_character_set_applicability c "
               "on c.collation_name = t.table_collation "
               "where t.table_schema=database() and t.table_name=" +
               quoted(table))
        .toString();
}

QStringList TableNames(TestSession& s) {
    QStringList names;
    for (const QString& line : s.lines("select table_name from information_schema.tables "
                                       "where table_schema=database() order by table_name"))
        names.append(line);
    return names;
}

QStringList SchemaSnapshot(TestSession& s) {
    QStringList snapshot;
    for (const QString& table : TableNames(s)) {
        snapshot.append(table + " " + TableKind(s, table) + " rows " +
                        s.value("select count(*) from `" + table + "`").toString());
        for (const QString& c : TableColumns(s, table))
            snapshot.append(table + "." + c);
        for (const QString& k : TableKeys(s, table))
            snapshot.append(table + " " + k);
    }
    return snapshot;
}

void ExpectTable(TestSession& s, const TableShape& shape) {
    SCOPED_TRACE(shape.name.toStdString());
    EXPECT_EQ(TableKind(s, shape.name), shape.engine + " tis620");
    EXPECT_EQ(TableColumns(s, shape.name), shape.columns);
    QStringList keys = TableKeys(s, shape.name);
    QStringList expected = shape.keys;
    // Both lists are sorted, so the order of keys in a TableShape does not matter.
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected);
    // Character columns with a set other than tis620 must not exist.
    EXPECT_EQ(s.value("select count(*) from information_schema.columns" + where(shape.name) +
                      " and character_set_name is not null and character_set_name <> 'tis620'")
                  .toInt(),
              0);
}

QString ErrorOf(TestSession& s, const QString& statement) {
    try {
        s.execute(statement);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // Reached only when the statement ran without error, so the test fails and an empty message is
    // returned.
    ADD_FAILURE() << "the statement passed: " << statement.toStdString();
    return {};
}

void CreateArchive(TestSession& s) { RunSqlScript(s, EmptySchemaScript(kAdminDigest)); }
