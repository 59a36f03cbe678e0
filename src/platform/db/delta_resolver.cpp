/*
 * Turns each change of a Delta into one INSERT, UPDATE or DELETE on a single target table and runs
 * it on the connection. findTarget picks the table and the packet columns that belong to it.
 * findServerKey fills in the primary key when no column carries a key flag. StatementWriter builds
 * the statement text with the connection's quoting and literals. applyChange runs one change and
 * raises DbError for a refusal, and ApplyDelta catches that per change, so one refused row does
 * not stop the rest.
 */
#include "platform/db/delta_resolver.h"

#include "platform/db/db_error.h"

#include <algorithm>

namespace {

struct Target {
    QString database;
    QString table;
    std::vector<int> columns; // fields of the target table
    std::vector<int> keys;
};

// The table comes from the first key column that names an origin table, else from the first column
// that names one. The columns are then every field with that same table and database and a
// non-empty origin column, in packet order.
Target findTarget(const FieldDefs& fields) {
    Target t;
    for (const FieldDef& f : fields) {
        if (f.key && !f.originTable.isEmpty()) {
            t.table = f.originTable;
            t.database = f.originDatabase;
            break;
        }
    }
    for (int i = 0; t.table.isEmpty() && i < fields.size(); ++i) {
        if (!fields[i].originTable.isEmpty()) {
            t.table = fields[i].originTable;
            t.database = fields[i].originDatabase;
        }
    }
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (f.originTable != t.table || f.originDatabase != t.database || f.originColumn.isEmpty())
            continue;
        t.columns.push_back(i);
        if (f.key)
            t.keys.push_back(i);
    }
    return t;
}

// A result read through a temporary table loses the key flags: ask the server for the primary key.
void findServerKey(Connection& c, Target& t, const FieldDefs& fields) {
    QByteArray table = c.QuoteIdentifier(t.table);
    if (!t.database.isEmpty())
        table = c.QuoteIdentifier(t.database) + '.' + table;
    const DataPacket keys = c.OpenBytes("SHOW KEYS FROM " + table + " WHERE Key_name = 'PRIMARY'");
    const int columnName = IndexOfField(keys.fields, QStringLiteral("Column_name"));
    std::vector<int> found;
    // Key columns arrive one row each. Each must match a target column by name, ignoring case, or
    // the keys stay empty and rows are matched on all columns.
    for (const Row& row : keys.rows) {
        const QString name = row.at(size_t(columnName)).toString();
        const auto it = std::find_if(t.columns.begin(), t.columns.end(), [&](int i) {
            return fields[i].originColumn.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == t.columns.end())
            return; // a key column the packet does not hold
        found.push_back(*it);
    }
    t.keys = found;
}

class StatementWriter {
public:
    // Holds references to the fields and target, which must outlive the writer, as ApplyDelta's
    // locals do.
    StatementWriter(Connection& c, const FieldDefs& fields, const Target& target)
        : m_c(c), m_fields(fields), m_target(target) {
        m_table = target.database.isEmpty()
                      ? c.QuoteIdentifier(target.table)
                      : c.QuoteIdentifier(target.database) + '.' + c.QuoteIdentifier(target.table);
    }

    // change.touched and change.current need an entry for every packet field; a change with no
    // touched target column gives an empty column list.
    QByteArray insert(const Change& change) const {
        QByteArray names, values;
        for (int i : m_target.columns) {
            if (!change.touched.at(size_t(i)))
                continue;
            if (!names.isEmpty()) {
                names += ',';
                values += ',';
            }
            names += column(i);
            values += m_c.Literal(change.current[size_t(i)]);
        }
        return "INSERT INTO " + m_table + " (" + names + ") VALUES (" + values + ')';
    }

    // Empty when no column of the target table changed.
    QByteArray update(const Change& change, WhereMode mode) const {
        QByteArray sets;
        for (int i : m_target.columns) {
            if (!change.touched.at(size_t(i)))
                continue;
            if (!sets.isEmpty())
                sets += ',';
            sets += column(i) + '=' + m_c.Literal(change.current[size_t(i)]);
        }
        if (sets.isEmpty())
            return QByteArray();
        return "UPDATE " + m_table + " SET " + sets + where(change, mode);
    }

    QByteArray remove(const Change& change, WhereMode mode) const {
        return "DELETE FROM " + m_table + where(change, mode);
    }

private:
    QByteArray column(int i) const { return m_c.QuoteIdentifier(m_fields[i].originColumn); }

    // Outside a key, text compares as the bytes of the session's character set, so that neither
    // letter case nor trailing blanks make two rows equal.
    QByteArray sameValue(int i, const DbValue& original, bool byKey) const {
        const QByteArray literal = m_c.Literal(original);
        // The <=> operator is null-safe, so a NULL original matches a NULL column.
        if (byKey || !IsTextField(m_fields[i].type))
            return column(i) + "<=>" + literal;
        return "BINARY CONVERT(" + column(i) + " USING " + m_c.Codec().sessionName() + ")<=>BINARY " +
               literal;
    }

    QByteArray where(const Change& change, WhereMode mode) const {
        // A key is used only in KeyOnly mode and only when one is known. Otherwise every target
        // column except blobs and single floats locates the row, and LIMIT 1 limits a match of
        // several equal rows to one.
        const bool byKey = mode == WhereMode::KeyOnly && !m_target.keys.empty();
        QByteArray condition;
        for (int i : byKey ? m_target.keys : m_target.columns) {
            const FieldType type = m_fields[i].type;
            if (!byKey && (type == FieldType::Blob || type == FieldType::Single))
                continue;
            if (!condition.isEmpty())
                condition += " AND ";
            condition += sameValue(i, change.original.at(size_t(i)), byKey);
        }
        // Raised as DbError, this becomes a refusal of the one change instead of a statement
        // without a WHERE.
        if (condition.isEmpty())
            throw DbError(QStringLiteral("No column of %1 can locate the row").arg(m_target.table));
        return " WHERE " + condition + (byKey ? "" : " LIMIT 1");
    }

    Connection& m_c;
    const FieldDefs& m_fields;
    const Target& m_target;
    QByteArray m_table;
};

// Throws DbError when the change is refused.
void applyChange(Connection& c, const StatementWriter& writer, const Change& change, WhereMode mode) {
    if (change.kind == ChangeKind::Insert) {
        // An insert's affected-row count is not checked.
        c.ExecuteBytes(writer.insert(change));
        return;
    }
    const QByteArray statement =
        change.kind == ChangeKind::Modify ? writer.update(change, mode) : writer.remove(change, mode);
    // A modify that touched no target column sends nothing and is not a refusal.
    if (statement.isEmpty())
        return;
    // Zero affected rows means the WHERE matched nothing, which is taken to mean the row is gone
    // or was changed.
    if (c.ExecuteBytes(statement) == 0)
        throw DbError(QStringLiteral("Record not found or changed by another user"));
}

} // namespace

ResolveResult ApplyDelta(Connection& connection, const Delta& delta, WhereMode mode,
                         const std::vector<size_t>* only) {
    ResolveResult result;
    Target target = findTarget(delta.fields);
    const size_t count = only ? only->size() : delta.changes.size();
    // An empty selection returns before any table check, so it never throws.
    if (count == 0)
        return result;
    // This error, and a failing key lookup, are raised out of ApplyDelta instead of being counted.
    if (target.table.isEmpty())
        throw DbError(QStringLiteral("The changes name no table to apply them to"));
    if (target.keys.empty())
        findServerKey(connection, target, delta.fields);
    const StatementWriter writer(connection, delta.fields, target);
    for (size_t n = 0; n < count; ++n) {
        // only holds indexes into delta.changes, and refused records that same index.
        const size_t index = only ? (*only)[n] : n;
        try {
            applyChange(connection, writer, delta.changes.at(index), mode);
        } catch (const DbError& e) {
            ++result.errorCount;
            result.refused.push_back(index);
            result.errors.append(e.message());
        }
    }
    return result;
}
