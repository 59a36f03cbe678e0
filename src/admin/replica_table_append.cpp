/*
 * Creates a table on a replica by replaying a dump of the master, and appends the master's rows
 * that the replica lacks. AppendMasterRows reads the master's rows in a fixed key order and hands
 * each to RowAppender. RowAppender copies only the columns that both tables share. It skips a row
 * whose unique key the replica already holds or, for a keyless table, one the replica already
 * holds as often as the master. An insert the replica refuses is recorded in the outcome, and the
 * run goes on.
 */
#include "admin/replica_table_append.h"

#include "core/data_routines.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/db/dump_replay.h"
#include "platform/db/table_dumper.h"
#include "platform/os/app_paths.h"
#include "platform/os/private_files.h"

#include <QFile>

#include <optional>

namespace {

using Cells = std::vector<std::optional<QByteArray>>;

QByteArray Quoted(const Connection& c, const QString& name) { return c.QuoteIdentifier(name); }

// The columns of each primary or unique key of the table, the primary key first.
QList<QStringList> UniqueKeys(Connection& c, const QString& table) {
    // PRIMARY sorts first because false orders before true. Then rows follow by index name and
    // column position, so each index's columns come out together and in order.
    const DataPacket packet = GetDataSetOn(
        c,
        QStringLiteral(
            "select index_name, column_name from information_schema.statistics where table_schema = "
            ":table_schema and table_name = :table_name and non_unique = 0 order by index_name <> "
            "'PRIMARY', index_name, seq_in_index"),
        {c.Database, table});
    QList<QStringList> keys;
    QString index;
    for (const Row& row : packet.rows) {
        // A new key starts whenever the index name changes. Example: rows (PRIMARY,id), (uq,a),
        // (uq,b) give [[id],[a,b]].
        if (keys.isEmpty() || row[0].toString() != index)
            keys.append(QStringList());
        index = row[0].toString();
        keys.last().append(row[1].toString());
    }
    return keys;
}

// The master's rows in key order (primary key, else every column), so that no page skips or repeats one.
QByteArray OrderBy(Connection& master, const QString& table, int columnCount) {
    const QList<QStringList> keys = UniqueKeys(master, table);
    const QStringList key = keys.isEmpty() ? QStringList() : keys.front();
    QByteArray order = " order by ";
    // Without any unique key, the order covers every column position: three columns give " order
    // by 1,2,3". A key (a,b) gives both names quoted by the connection.
    for (int i = 0; i < (key.isEmpty() ? columnCount : int(key.size())); ++i) {
        if (i > 0)
            order += ',';
        order += key.isEmpty() ? QByteArray::number(i + 1) : Quoted(master, key[i]);
    }
    return order;
}

struct MasterRows {
    FieldDefs fields;
    std::vector<Cells> rows;
};

void ReadInto(Connection& master, const QByteArray& statement, MasterRows& out) {
    master.ReadRawRows(
        statement, [&](const FieldDefs& fields) { out.fields = fields; },
        [&](const RawRow& raw) {
            // A null cell pointer becomes nullopt, so SQL NULL stays distinct from an empty
            // string, which is a present but empty byte array.
            Cells cells;
            for (unsigned i = 0; i < raw.count; ++i)
                cells.push_back(raw.cells[i]
                                    ? std::optional(QByteArray(raw.cells[i], qsizetype(raw.lengths[i])))
                                    : std::nullopt);
            out.rows.push_back(std::move(cells));
        });
}

DbValue ValueOf(const std::optional<QByteArray>& cell) { return cell ? DbValue(*cell) : DbValue::Null(); }

// Copies rows into the replica's table by field name.
class RowAppender {
public:
    // m_columns keeps the master positions whose names the replica's table also has, read from an
    // empty select on the replica. The keys come from the replica, not from the master.
    RowAppender(const AppendRun& run, const FieldDefs& masterFields) : m_run(run) {
        const DataPacket empty =
            run.slave.OpenBytes("select * from " + Quoted(run.slave, run.table) + " limit 0");
        for (int i = 0; i < masterFields.size(); ++i)
            if (IndexOfField(empty.fields, masterFields[i].name) >= 0)
                m_columns.push_back(i);
        m_keys = UniqueKeys(run.slave, run.table);
        m_fields = masterFields;
    }

    void Append(const Cells& row, AppendOutcome& outcome) {
        // A keyless table skips the row once the replica holds at least as many equal rows as the
        // master. So a row the master has twice and the replica once is appended one more time.
        if (m_keys.isEmpty() ? EqualRows(m_run.slave, row) >= EqualRows(m_run.master, row) : HasKeyOf(row)) {
            ++outcome.skipped;
            return;
        }
        QList<DbValue> values;
        QByteArray names;
        QByteArray marks;
        for (int i : m_columns) {
            names += (names.isEmpty() ? "" : ",") + Quoted(m_run.slave, m_fields[i].name);
            marks += marks.isEmpty() ? "?" : ",?";
            values.append(ValueOf(row[size_t(i)]));
        }
        const QByteArray statement =
            "insert into " + Quoted(m_run.slave, m_run.table) + " (" + names + ") values (" + marks + ")";
        // Only DbError is caught. A refused insert is counted in refusals and the next row goes
        // on.
        try {
            m_run.slave.ExecutePrepared(statement, values, [&] { return statement; });
            ++outcome.appended;
        } catch (const DbError& e) {
            outcome.refusals.append(e.message());
        }
    }

private:
    // Whether the replica holds a row with the same values in all columns of one of its unique keys.
    bool HasKeyOf(const Cells& row) const {
        for (const QStringList& key : m_keys)
            if (const std::optional<QByteArray> where = KeyCondition(key, row);
                where &&
                m_run.slave.OpenBytes("select count(*) from " + Quoted(m_run.slave, m_run.table) + *where)
                        .rows.front()
                        .front()
                        .toInt() > 0)
                return true;
        return false;
    }

    // The key's values compared as the replica's index compares them: text in the archive's character
    // set under the column's collation. Nothing when a key column is null or not copied.
    std::optional<QByteArray> KeyCondition(const QStringList& key, const Cells& row) const {
        QByteArray where;
        for (const QString& column : key) {
            const int i = IndexOfField(m_fields, column);
            // A unique key allows repeated nulls, so a row with a null key value is never taken as
            // present. A key column missing from the master's fields gives nothing either.
            if (i < 0 || !row[size_t(i)])
                return std::nullopt;
            QByteArray value = m_run.slave.Literal(ValueOf(row[size_t(i)]));
            // Text values are converted into the master session's character set, so the comparison
            // uses the bytes as the master sent them.
            if (IsTextField(m_fields[i].type))
                value = "convert(" + value + " using " + m_run.master.Codec().sessionName() + ")";
            where += (where.isEmpty() ? " where " : " and ") + Quoted(m_run.slave, column) + " = " + value;
        }
        return where;
    }

    // Rows equal to this one in every copied column, null-safe and byte for byte: each column as the
    // bytes the archive's session sends of it (text in its character set, numbers as their text).
    qint64 EqualRows(Connection& c, const Cells& row) const {
        QByteArray where;
        for (int i : m_columns) {
            QByteArray column = Quoted(c, m_fields[i].name);
            if (IsTextField(m_fields[i].type))
                column = "convert(" + column + " using " + m_run.master.Codec().sessionName() + ")";
            where += QByteArray(where.isEmpty() ? " where " : " and ") + "cast(" + column +
                     " as binary) <=> " + c.Literal(ValueOf(row[size_t(i)]));
        }
        return c.OpenBytes("select count(*) from " + Quoted(c, m_run.table) + where)
            .rows.front()
            .front()
            .toInt();
    }

    const AppendRun& m_run;
    FieldDefs m_fields;
    std::vector<int> m_columns; // master columns that the replica's table has
    QList<QStringList> m_keys;  // the replica's primary and unique keys
};

} // namespace

// The file lives in the application's data folder: for table t it is named HospitalCode, "_", t,
// ".sql".
QString TableDumpFile(const QString& table) { return AppDataFile(HospitalCode + '_' + table + ".sql"); }

QString CreateTableOnReplica(Connection& master, Connection& slave, const QString& table) {
    {
        QFile out(TableDumpFile(table));
        if (OpenPrivateFile(out)) {
            try {
                DumpTable(master, table, out, DumpStatementSet::Default);
            } catch (const DbError&) {
            }
        }
    }
    // The file is read after the writing scope has closed it. The result is the text of the first
    // statement the replica refused, empty when every statement ran.
    QFile in(TableDumpFile(table));
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("เปิดแฟ้ม dump ไม่ได้ ") + in.fileName() + ": " + in.errorString());
    QString refusal;
    ReplayDump(slave, in, ReplayErrors::StopAtFirst, [&](const QString& text) { refusal = text; });
    return refusal;
}

AppendOutcome AppendMasterRows(const AppendRun& run) {
    const QByteArray select = "select * from " + Quoted(run.master, run.table);
    MasterRows first;
    const int columnCount = int(run.master.OpenBytes(select + " limit 0").fields.size());
    const QByteArray order = OrderBy(run.master, run.table, columnCount);
    AppendOutcome outcome;
    // RowAppender is built from the fields of the first rows read, because it needs the master's
    // field list.
    std::optional<RowAppender> appender;
    auto append = [&](const MasterRows& rows, qint64& number) {
        if (!appender)
            appender.emplace(run, rows.fields);
        for (const Cells& row : rows.rows) {
            appender->Append(row, outcome);
            if (run.afterRow)
                run.afterRow(++number);
        }
    };
    qint64 number = 0;
    // Up to ten rows are read in a single ordered query. A larger masterCount fetches one row per
    // query with "limit k,1", calling beforeQuery before each. afterRow gets the running count 1,
    // 2, 3 and so on.
    if (run.masterCount <= 10) {
        ReadInto(run.master, select + order, first);
        append(first, number);
        return outcome;
    }
    for (qint64 k = 0; k < run.masterCount; ++k) {
        if (run.beforeQuery)
            run.beforeQuery();
        MasterRows one;
        ReadInto(run.master, select + order + " limit " + QByteArray::number(k) + ",1", one);
        append(one, number);
    }
    return outcome;
}
