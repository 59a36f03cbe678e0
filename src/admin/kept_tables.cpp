#include "admin/kept_tables.h"

#include "admin/replicate_log_table.h"
#include "platform/db/db_error.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype NameLimit = 64;

const QRegularExpression& keptPattern() {
    static const QRegularExpression pattern(QStringLiteral("^_kept([0-9]+)_(.+)$"));
    return pattern;
}

QByteArray quoted(QByteArray name) { return '`' + name.replace('`', "``") + '`'; }

QSet<QByteArray> tableNames(Connection& c) {
    QSet<QByteArray> names;
    c.ReadRawRows("SHOW TABLES", {}, [&](const RawRow& row) {
        names.insert(QByteArray(row.cells[0], qsizetype(row.lengths[0])));
    });
    return names;
}

QByteArray freeName(const QByteArray& name, const QSet<QByteArray>& taken) {
    for (int n = 1;; ++n) {
        const QByteArray aside = "_kept" + QByteArray::number(n) + "_" + name;
        if (!taken.contains(aside))
            return aside;
    }
}

void putBack(Connection& c, const QByteArray& aside, const QByteArray& name) {
    c.ExecuteBytes("DROP TABLE IF EXISTS " + quoted(name));
    c.ExecuteBytes("RENAME TABLE " + quoted(aside) + " TO " + quoted(name));
}

} // namespace

QList<QByteArray> DumpTableLedger::Enter(const DumpStatement& statement) {
    if (statement.clientCommand)
        return StartsWithClientCommand(statement.text) ? QList<QByteArray>() : m_current;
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

bool DumpTableLedger::Whole(const QByteArray& table) const {
    return m_entered.contains(table) && !Failed(table);
}

KeptTables::KeptTables(Connection& c, const QList<QByteArray>& tables) : m_connection(c) {
    QSet<QByteArray> taken = tableNames(c);
    for (const QByteArray& name : tables) {
        if (!taken.contains(name))
            continue;
        const QByteArray aside = freeName(name, taken);
        if (c.Codec().decode(aside).size() > NameLimit)
            throw DbError(QStringLiteral("ไม่นำเข้า: ชื่อตาราง %1 ยาวเกินกว่าจะพักสำเนาตารางเดิมไว้ได้")
                              .arg(c.Codec().decode(name)));
        taken.remove(name);
        taken.insert(aside);
        m_kept.append({name, aside});
    }
    for (const Kept& k : m_kept)
        c.ExecuteBytes("RENAME TABLE " + quoted(k.name) + " TO " + quoted(k.aside));
}

QStringList KeptTables::Finish(const QList<QByteArray>& tables, const DumpTableLedger& ledger) {
    QStringList lines;
    const auto text = [this](const QByteArray& name) { return m_connection.Codec().decode(name); };
    QSet<QByteArray> kept;
    for (const Kept& k : m_kept) {
        kept.insert(k.name);
        try {
            if (ledger.Whole(k.name)) {
                m_connection.ExecuteBytes("DROP TABLE " + quoted(k.aside));
                continue;
            }
            putBack(m_connection, k.aside, k.name);
            lines.append(QStringLiteral("ตาราง %1 คงไว้ตามเดิม เพราะนำข้อมูลเข้าไม่ครบ").arg(text(k.name)));
        } catch (const DbError& e) {
            lines.append(QStringLiteral("จัดการสำเนาตาราง %1 (%2) ไม่ได้: %3 สำเนายังอยู่ "
                                        "และจะคืนให้เมื่อเปิดหน้าจอนำข้อมูลเข้าครั้งต่อไป")
                             .arg(text(k.name), text(k.aside), e.message()));
        }
    }
    m_kept.clear();
    for (const QByteArray& table : tables)
        if (!kept.contains(table) && ledger.Failed(table))
            lines.append(QStringLiteral("ตาราง %1 นำข้อมูลเข้าไม่ครบ (ไม่มีตารางเดิมให้คืน)").arg(text(table)));
    return lines;
}

bool IsKeptCopyName(const QString& table) { return keptPattern().match(table).hasMatch(); }

bool IsSetAsideTable(const QString& table) {
    return IsKeptCopyName(table) || table == ReplicateLogAsideTable();
}

QList<KeptCopy> KeptCopies(Connection& c) {
    struct Found {
        KeptCopy copy;
        int number;
    };
    QList<Found> found;
    for (const QByteArray& name : tableNames(c)) {
        const QString aside = c.Codec().decode(name);
        const QRegularExpressionMatch m = keptPattern().match(aside);
        if (m.hasMatch())
            found.append({{aside, m.captured(2)}, m.captured(1).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.copy.table != b.copy.table ? a.copy.table < b.copy.table : a.number < b.number;
    });
    QList<KeptCopy> copies;
    for (const Found& f : found)
        copies.append(f.copy);
    return copies;
}

void PutBack(Connection& c, const KeptCopy& copy) { putBack(c, c.Encode(copy.aside), c.Encode(copy.table)); }
