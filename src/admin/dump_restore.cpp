#include "admin/dump_restore.h"

#include "core/work_guards.h"
#include "platform/db/db_error.h"
#include "platform/db/table_dumper.h"
#include "platform/os/client_option_file.h"
#include "platform/os/run_process.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

constexpr qsizetype NameLimit = 64;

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
        const QByteArray aside = ("_kept" + QByteArray::number(n) + "_" + name).left(NameLimit);
        if (!taken.contains(aside))
            return aside;
    }
}

struct Survey {
    DumpSurvey dump;
    bool ok = false;
};

// The memo lines before a replay; false when the file is missing or a statement is too long.
Survey survey(Connection& c, const QString& file, const RestoreProgress& progress) {
    QFile in(file);
    if (!in.exists() || !in.open(QIODevice::ReadOnly)) {
        progress.memo(QStringLiteral("File not found ") + file);
        return {};
    }
    progress.memo(QStringLiteral("Read dump file ") + file + QStringLiteral(" - ") +
                  WithThousands(in.size()));
    Survey s{SurveyDump(in), true};
    progress.memo(QStringLiteral("Read ") + QString::number(s.dump.lines) + QStringLiteral(" Lines"));
    if (progress.lineCount)
        progress.lineCount(s.dump.lines);
    const qint64 limit = MaxAllowedPacket(c);
    if (s.dump.longestStatement > limit) {
        QStringList tables;
        for (const QByteArray& t : s.dump.droppedTables)
            tables.append(c.Codec().decode(t));
        progress.memo(
            QStringLiteral("ไม่นำเข้าแฟ้ม %1: คำสั่งของตาราง %2 ยาว %3 ไบต์ เกิน max_allowed_packet %4 ไบต์")
                .arg(file, tables.join(QStringLiteral(", ")), WithThousands(s.dump.longestStatement),
                     WithThousands(limit)));
        s.ok = false;
    }
    return s;
}

void finish(KeptTables& kept, bool refused, const RestoreProgress& progress) {
    for (const QString& line : kept.Finish(refused))
        progress.memo(line);
}

void reportLeftover(const QByteArray& leftover, const QString& file, const RestoreProgress& progress) {
    if (!leftover.isEmpty())
        progress.memo(QStringLiteral("ข้อความท้ายแฟ้ม %1 ไม่ได้ทำงานเพราะไม่จบด้วย \";\" (%2 ไบต์)")
                          .arg(file)
                          .arg(leftover.size()));
}

} // namespace

KeptTables::KeptTables(Connection& c, const QList<QByteArray>& tables) : m_connection(c) {
    QSet<QByteArray> taken = tableNames(c);
    for (const QByteArray& name : tables) {
        if (!taken.contains(name))
            continue;
        const QByteArray aside = freeName(name, taken);
        c.ExecuteBytes("RENAME TABLE " + quoted(name) + " TO " + quoted(aside));
        taken.remove(name);
        taken.insert(aside);
        m_kept.append({name, aside});
    }
}

QStringList KeptTables::Finish(bool refused) {
    QStringList lines;
    for (const Kept& k : m_kept) {
        if (!refused) {
            m_connection.ExecuteBytes("DROP TABLE " + quoted(k.aside));
            continue;
        }
        m_connection.ExecuteBytes("DROP TABLE IF EXISTS " + quoted(k.name));
        m_connection.ExecuteBytes("RENAME TABLE " + quoted(k.aside) + " TO " + quoted(k.name));
        lines.append(QStringLiteral("ตาราง %1 คงไว้ตามเดิม เพราะนำข้อมูลเข้าไม่ครบ")
                         .arg(m_connection.Codec().decode(k.name)));
    }
    m_kept.clear();
    return lines;
}

int ReplayDumpFile(Connection& c, const QString& file, const RestoreProgress& progress) {
    const Survey s = survey(c, file, progress);
    if (!s.ok)
        return 1;
    KeptTables kept(c, s.dump.droppedTables);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("อ่านแฟ้มไม่ได้ %1: %2").arg(file, in.errorString()));
    const ReplayOutcome outcome = ReplayDump(c, in, ReplayErrors::GoOn, progress.memo, progress.onLine);
    reportLeftover(outcome.leftover, file, progress);
    if (c.Connected())
        c.ExecuteBytes("UNLOCK TABLES");
    const int errors = int(outcome.refusals.size()) + (outcome.leftover.isEmpty() ? 0 : 1);
    finish(kept, !outcome.refusals.isEmpty(), progress);
    return errors;
}

int RestoreDumpWithClient(Connection& c, const QString& file, const ClientRun& run,
                          const RestoreProgress& progress) {
    const QString batch = QStringLiteral("restore_") + run.base + QStringLiteral(".bat  ");
    const Survey s = survey(c, file, progress);
    if (!s.ok)
        return 1;
    const QString input = run.folder + QStringLiteral("restore_") + run.base + QStringLiteral(".input");
    const QString output = QStringLiteral("restore_") + run.base + QStringLiteral(".out");
    RemoveWhenDone removeInput(input);
    RemoveWhenDone removeOutput(run.folder + output);
    QByteArray leftover;
    {
        QFile in(file), out(input);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(QStringLiteral("เตรียมแฟ้มนำเข้าไม่ได้ %1").arg(input));
        leftover = WriteClientInput(in, out, progress.onLine);
    }
    reportLeftover(leftover, file, progress);
    KeptTables kept(c, s.dump.droppedTables);
    const QStringList arguments = {run.login->Argument(),
                                   QStringLiteral("--max_allowed_packet=1024M"),
                                   QStringLiteral("-f"),
                                   QStringLiteral("-v"),
                                   QStringLiteral("--default-character-set=tis620"),
                                   QStringLiteral("--database=") + run.database};
    const ProcessEnd end = RunProcess(run.folder, run.program, arguments,
                                      {.inputFile = input, .outputFile = output, .captureErrors = true});
    QString failure = end.errorText.trimmed();
    if (end.kind == ProcessEnd::Kind::NotStarted)
        failure = QStringLiteral("เริ่มโปรแกรม %1 ไม่ได้").arg(run.program);
    else if (failure.isEmpty() && !end.Succeeded())
        failure = QStringLiteral("โปรแกรม %1 จบด้วยรหัส %2").arg(run.program).arg(end.code);
    if (!failure.isEmpty())
        progress.memo(QStringLiteral("Error restore file : ") + batch + failure);
    finish(kept, !failure.isEmpty(), progress);
    return (failure.isEmpty() ? 0 : 1) + (leftover.isEmpty() ? 0 : 1);
}

QString FindClientProgram() {
    for (const char* name : {"mariadb", "mysql"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString RestoreBaseName(const QString& entryName) {
    const QString suffix = QFileInfo(entryName).suffix();
    if (suffix.isEmpty())
        return entryName;
    return QString(entryName).remove(u'.' + suffix, Qt::CaseInsensitive);
}

QString WithThousands(qint64 number) {
    QString digits = QString::number(qAbs(number));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return number < 0 ? u'-' + digits : digits;
}
