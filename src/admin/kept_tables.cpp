/*
 * Sets aside the tables a dump restores by renaming each to "_kept" + a 14-digit clock stamp + "_"
 * + its name, then, after the dump, drops each copy whose table the ledger calls whole and renames
 * the others back over their tables. DumpTableLedger follows the dump statement by statement: each
 * DROP TABLE makes its tables the current group, and Fail or FailAll marks tables as incomplete.
 * KeptTables must be built before the dump runs, and Finish called after it with the ledger that
 * saw every statement. Copies left by an unfinished run are found again by their name pattern,
 * grouped per table, and reused by the next KeptTables or by PutBack.
 */
#include "admin/kept_tables.h"

#include "admin/archive_session.h"
#include "admin/replicate_log_table.h"
#include "platform/db/db_error.h"
#include "platform/os/clock.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The limit is counted in decoded characters. The prefix is 5 + 14 + 1 = 20 characters, so a table
// name longer than 44 characters cannot be set aside.
constexpr qsizetype NameLimit = 64;
const QString StampFormat = QStringLiteral("yyyyMMddHHmmss");

// Compiled once, as a static local. Group 1 is the stamp digits and group 2 is the table name; for
// example "_kept123_orders" gives the number 123 and the table "orders".
const QRegularExpression& keptPattern() {
    static const QRegularExpression pattern(QStringLiteral("^_kept([0-9]+)_(.+)$"));
    return pattern;
}

// Doubles any backquote inside the name so the whole byte string stays one identifier; for example
// a`b becomes `a``b`.
QByteArray quoted(QByteArray name) { return '`' + name.replace('`', "``") + '`'; }

// Keeps the raw bytes of each name, not decoded, so lookups with encoded names match byte for
// byte.
QSet<QByteArray> tableNames(Connection& c) {
    QSet<QByteArray> names;
    c.ReadRawRows("SHOW TABLES", {}, [&](const RawRow& row) {
        names.insert(QByteArray(row.cells[0], qsizetype(row.lengths[0])));
    });
    return names;
}

// A name that matches the pattern: the whole name, the table it copies, and its stamp as a number.
struct Found {
    QString aside;
    QString table;
    qint64 number;
};

// The copies among the names, by table and then oldest first.
QList<Found> foundCopies(const QSet<QByteArray>& names, const CharsetCodec& codec) {
    QList<Found> found;
    for (const QByteArray& name : names) {
        const QString aside = codec.decode(name);
        const QRegularExpressionMatch m = keptPattern().match(aside);
        if (m.hasMatch())
            found.append({aside, m.captured(2), m.captured(1).toLongLong()});
    }
    // Sorting by table keeps each table's copies next to each other, which groupedCopies needs to
    // gather them in one pass. The stamps compare as numbers, so within a table the oldest copy
    // comes first.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.table != b.table ? a.table < b.table : a.number < b.number;
    });
    return found;
}

// The copies of each table, the oldest (the table before the restore) first.
QList<KeptCopy> groupedCopies(const QSet<QByteArray>& names, const CharsetCodec& codec) {
    QList<KeptCopy> copies;
    for (const Found& f : foundCopies(names, codec)) {
        // Because the list is sorted, a name with the same table as the last entry is a later
        // copy. It goes into others, so the oldest copy stays as aside.
        if (!copies.isEmpty() && copies.last().table == f.table) {
            copies.last().others.append(f.aside);
            continue;
        }
        // The number is parsed back with the 14-digit stamp format; a stamp with any other digit
        // count gives an invalid restoreBegan.
        copies.append({f.aside, f.table, QDateTime::fromString(QString::number(f.number), StampFormat), {}});
    }
    return copies;
}

// The table under the name is dropped first because RENAME TABLE needs a free target. IF EXISTS
// covers the case where the dump dropped the table and never created it again.
void putBack(Connection& c, const QByteArray& aside, const QByteArray& name) {
    c.ExecuteBytes("DROP TABLE IF EXISTS " + quoted(name));
    c.ExecuteBytes("RENAME TABLE " + quoted(aside) + " TO " + quoted(name));
}

} // namespace

QList<QByteArray> DumpTableLedger::Enter(const DumpStatement& statement) {
    // A client-side statement does not change the ledger. It charges nothing when its text begins
    // with a client command, and otherwise the current group.
    if (statement.clientCommand)
        return StartsWithClientCommand(statement.text) ? QList<QByteArray>() : m_current;
    // Only a statement that drops tables changes the current group. Any other statement keeps the
    // group of the last DROP TABLE, so a refusal is charged to those tables.
    const QList<QByteArray> dropped = DroppedTableNames(statement.text);
    if (!dropped.isEmpty()) {
        m_current = dropped;
        for (const QByteArray& table : dropped)
            m_entered.insert(table);
    }
    return m_current;
}

void DumpTableLedger::Fail(const QList<QByteArray>& tables) {
    for (const QByteArray& table : tables)
        m_failed.insert(table);
}

// A table the dump never dropped is not whole even when it has no failure, so Finish puts its copy
// back.
bool DumpTableLedger::Whole(const QByteArray& table) const {
    return m_entered.contains(table) && !Failed(table);
}

KeptTables::KeptTables(Connection& c, const QList<QByteArray>& tables) : m_connection(c) {
    // The names are read once, before any rename, and the whole plan below is built from this
    // snapshot.
    const QSet<QByteArray> taken = tableNames(c);
    QHash<QString, KeptCopy> earlier;
    // After grouping there is one entry per decoded table name, holding the oldest copy and its
    // later copies.
    for (const KeptCopy& copy : groupedCopies(taken, c.Codec()))
        earlier.insert(copy.table, copy);
    const QByteArray prefix = "_kept" + ClockNow().toString(StampFormat).toLatin1() + "_";
    struct Step {
        QByteArray from;
        QByteArray to;
    };
    QList<Step> renames;
    QList<QByteArray> drops;
    QSet<QByteArray> planned;
    // A name listed twice is skipped, and so is a name that has neither a table nor an earlier
    // copy; such a name gets no entry in m_kept.
    for (const QByteArray& name : tables) {
        const auto copy = earlier.constFind(c.Codec().decode(name));
        if (planned.contains(name) || (copy == earlier.cend() && !taken.contains(name)))
            continue;
        const QByteArray aside = prefix + name;
        // This check runs for every table before any rename or drop is sent, so a name that is too
        // long throws with nothing changed.
        if (c.Codec().decode(aside).size() > NameLimit)
            throw DbError(QStringLiteral("ไม่นำเข้า: ชื่อตาราง %1 ยาวเกินกว่าจะพักสำเนาตารางเดิมไว้ได้")
                              .arg(c.Codec().decode(name)));
        planned.insert(name);
        m_kept.append({name, aside});
        // With no earlier copy, the existing table itself is renamed aside.
        if (copy == earlier.cend()) {
            renames.append({name, aside});
            continue;
        }
        // With an earlier copy, that copy (the table before the unfinished restore) moves to this
        // run's stamp unless it already has it. The half-restored table stays under its name for
        // the dump to drop, and the further copies are dropped.
        if (c.Encode(copy->aside) != aside)
            renames.append({c.Encode(copy->aside), aside});
        for (const QString& other : copy->others)
            drops.append(c.Encode(other));
    }
    for (const Step& step : renames)
        c.ExecuteBytes("RENAME TABLE " + quoted(step.from) + " TO " + quoted(step.to));
    for (const QByteArray& other : drops)
        c.ExecuteBytes("DROP TABLE " + quoted(other));
}

// Each kept table is handled on its own: a DbError becomes a memo line, and the remaining tables
// are still processed.
QStringList KeptTables::Finish(const QList<QByteArray>& tables, const DumpTableLedger& ledger) {
    QStringList lines;
    const auto text = [this](const QByteArray& name) { return m_connection.Codec().decode(name); };
    QSet<QByteArray> kept;
    for (const Kept& k : m_kept) {
        kept.insert(k.name);
        try {
            // The copy of a whole table is no longer needed. Otherwise the copy replaces whatever
            // partial table the dump left.
            if (ledger.Whole(k.name)) {
                m_connection.ExecuteBytes("DROP TABLE " + quoted(k.aside));
                continue;
            }
            putBack(m_connection, k.aside, k.name);
            lines.append(QStringLiteral("ตาราง %1 คงไว้ตามเดิม เพราะนำข้อมูลเข้าไม่ครบ").arg(text(k.name)));
        } catch (const DbError& e) {
            // Whole is asked again to tell a failed drop from a failed put-back. After a failed
            // put-back the copy keeps its name, so KeptCopies finds it on a later run.
            const QString what = ledger.Whole(k.name)
                                     ? QStringLiteral("ตาราง %1 นำข้อมูลเข้าครบแล้ว แต่ลบสำเนา %2 ไม่ได้: %3")
                                     : QStringLiteral("คืนตาราง %1 จากสำเนา %2 ไม่ได้: %3 สำเนายังอยู่ "
                                                      "และจะถามให้คืนเมื่อเปิดหน้าจอนำข้อมูลเข้าครั้งต่อไป");
            lines.append(what.arg(text(k.name), text(k.aside), e.message()));
        }
    }
    // Cleared so that a second Finish call does not act on the same copies again.
    m_kept.clear();
    // A listed table with no copy gets a line only when the ledger marks it failed.
    for (const QByteArray& table : tables)
        if (!kept.contains(table) && ledger.Failed(table))
            lines.append(QStringLiteral("ตาราง %1 นำข้อมูลเข้าไม่ครบ (ไม่มีตารางเดิมให้คืน)").arg(text(table)));
    return lines;
}

bool IsKeptCopyName(const QString& table) { return keptPattern().match(table).hasMatch(); }

bool IsSetAsideTable(const QString& table) {
    return IsKeptCopyName(table) || table == ReplicateLogAsideTable();
}

// The names are read fresh from the server on each call.
QList<KeptCopy> KeptCopies(Connection& c) { return groupedCopies(tableNames(c), c.Codec()); }

// The oldest copy replaces the table, then each later copy is dropped; IF EXISTS skips a copy that
// is already gone.
void PutBack(Connection& c, const KeptCopy& copy) {
    putBack(c, c.Encode(copy.aside), c.Encode(copy.table));
    for (const QString& other : copy.others)
        c.ExecuteBytes("DROP TABLE IF EXISTS " + quoted(c.Encode(other)));
}

RestoreRunLock::RestoreRunLock() {
    // The session connects before the lock is created; if the connect throws, no lock exists.
    ConnectAsArchive(m_session);
    // The lock is named after this session's database, and the wait argument is 0.
    m_lock.emplace(m_session, RestoreLockName(m_session.Database), 0);
}

QString RestoreRunLock::busyText(const QString& consequence) const {
    return QStringLiteral("มีการนำข้อมูลเข้าฐานข้อมูล %1 อยู่ที่หน้าจออื่นหรือเครื่องอื่น %2\n%3 ไม่ได้รับ")
        .arg(m_session.Database, consequence, m_lock->statementText());
}

QString RestoreLockName(const QString& database) {
    return ServerLockName(QStringLiteral("zev_restore"), {database});
}
