/*
 * Restores one dump file into a session, either by replaying its statements in-process or by
 * writing them to an input file that the command-line client runs. Both paths first survey the
 * file, then build a KeptTables over the tables the dump drops, and record each statement's tables
 * in a DumpTableLedger that failures mark. They end by handing the ledger to KeptTables::Finish,
 * whose lines go to the memo. The count they return is the number of errors written to the memo,
 * and a refused survey counts as one.
 */
#include "admin/dump_restore.h"

#include "admin/kept_tables.h"
#include "core/work_guards.h"
#include "platform/db/db_error.h"
#include "platform/db/table_dumper.h"
#include "platform/os/app_paths.h"
#include "platform/os/client_option_file.h"
#include "platform/os/private_files.h"
#include "platform/os/run_process.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// The survey and whether the restore may go on; the default value, with ok false, is what a
// missing or unopenable file yields.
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
    // This pass reads the whole file only to survey it; both callers open the file again for the
    // real pass.
    Survey s{SurveyDump(in), true};
    progress.memo(QStringLiteral("Read ") + QString::number(s.dump.lines) + QStringLiteral(" Lines"));
    // lineCount is optional and so is checked, while memo is called unconditionally and must
    // always be set.
    if (progress.lineCount)
        progress.lineCount(s.dump.lines);
    const qint64 limit = MaxAllowedPacket(c);
    // One statement longer than the server's limit would be refused, so the whole file is refused
    // before KeptTables renames anything. The memo names every table the dump drops, not only the
    // one holding the long statement.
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

// Must run only on a live session, because Finish decides for each dropped table, from the ledger,
// whether to keep the new one or put the set-aside copy back.
void finish(KeptTables& kept, const Survey& s, const DumpTableLedger& ledger,
            const RestoreProgress& progress) {
    for (const QString& line : kept.Finish(s.dump.droppedTables, ledger))
        progress.memo(line);
}

// Reports text left at the end of the file, which stops the table it belongs to; 1 when there is one.
int reportLeftover(const QByteArray& leftover, const QString& file, DumpTableLedger& ledger,
                   const RestoreProgress& progress) {
    if (leftover.isEmpty())
        return 0;
    // Text after the last ";" is never sent, so the ledger's current table is failed and Finish
    // treats it as not restored whole.
    progress.memo(QStringLiteral("ข้อความท้ายแฟ้ม %1 ไม่ได้ทำงานเพราะไม่จบด้วย \";\" (%2 ไบต์)")
                      .arg(file)
                      .arg(leftover.size()));
    ledger.Fail(ledger.Current());
    return 1;
}

// After a lost session: connects again so that the copies can be put back; false when it cannot.
bool reconnected(Connection& c, qint64 line, const QString& file, const RestoreProgress& progress) {
    progress.memo(QStringLiteral("การเชื่อมต่อกับเครื่องแม่ข่ายหลุดที่บรรทัด %1 ของแฟ้ม %2").arg(line).arg(file));
    try {
        // When this fails, the caller skips finish, so the renamed copies stay as they are.
        c.Connect();
        return true;
    } catch (const DbError& e) {
        progress.memo(QStringLiteral("เชื่อมต่อใหม่ไม่ได้: %1 สำเนาตารางเดิมยังอยู่ "
                                     "และจะถามให้คืนเมื่อเปิดหน้าจอนำข้อมูลเข้าครั้งต่อไป")
                          .arg(e.message()));
        return false;
    }
}

const QRegularExpression& inputLinePattern() {
    // Static so it is compiled once; it captures N from "at line N" in the client's error text, N
    // being a line of the input file.
    static const QRegularExpression pattern(QStringLiteral("\\bat line ([0-9]+)\\b"));
    return pattern;
}

// The client's error lines into the memo, each failing the tables of the input line it names; a
// failure that names no line fails every table. Returns the errors.
int reportClientEnd(const ProcessEnd& end, const ClientRun& run, const QList<QList<QByteArray>>& inputTables,
                    DumpTableLedger& ledger, const RestoreProgress& progress) {
    const QString batch = QStringLiteral("restore_") + run.base + QStringLiteral(".bat  ");
    QString failure = end.errorText.trimmed();
    // NotStarted replaces any error text, and a failed exit with empty error text still yields one
    // line, so the failure is counted.
    if (end.kind == ProcessEnd::Kind::NotStarted)
        failure = QStringLiteral("เริ่มโปรแกรม %1 ไม่ได้").arg(run.program);
    else if (failure.isEmpty() && !end.Succeeded())
        failure = QStringLiteral("โปรแกรม %1 จบด้วยรหัส %2").arg(run.program).arg(end.code);
    // Any end other than a normal exit leaves unknown how far the client got, so every table is
    // failed.
    if (end.kind != ProcessEnd::Kind::Exited)
        ledger.FailAll();
    const QStringList lines = failure.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        progress.memo(QStringLiteral("Error restore file : ") + batch + line.trimmed());
        const qsizetype at = inputLinePattern().match(line).captured(1).toLongLong();
        if (at >= 1 && at <= inputTables.size())
            ledger.Fail(inputTables[at - 1]);
        else
            ledger.FailAll();
    }
    return int(lines.size());
}

} // namespace

// KeptTables is built before any statement runs, so dropped tables are set aside first; GoOn keeps
// replaying after a refusal.
int ReplayDumpFile(Connection& c, const QString& file, const RestoreProgress& progress) {
    const Survey s = survey(c, file, progress);
    if (!s.ok)
        return 1;
    KeptTables kept(c, s.dump.droppedTables);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("อ่านแฟ้มไม่ได้ %1: %2").arg(file, in.errorString()));
    DumpTableLedger ledger;
    QList<QByteArray> tables;
    qint64 line = 0;
    const ReplayOutcome outcome = ReplayDump(
        c, in, ReplayErrors::GoOn,
        [&](const QString& text) {
            progress.memo(text);
            // Fails the tables last recorded by the statement callback below.
            ledger.Fail(tables);
        },
        progress.onLine,
        [&](const DumpStatement& statement) {
            tables = ledger.Enter(statement);
            // Kept only so that a lost session can be reported with the line where it happened.
            line = statement.line;
        });
    const int errors =
        int(outcome.refusals.size()) + reportLeftover(outcome.leftover, file, ledger, progress);
    // Releases any table locks the dump left. With a lost session, finish needs a new connection,
    // and without one the function returns before finish.
    if (c.Connected())
        c.ExecuteBytes("UNLOCK TABLES");
    else if (!reconnected(c, line, file, progress))
        return errors;
    finish(kept, s, ledger, progress);
    return errors;
}

int RestoreDumpWithClient(Connection& c, const QString& file, const ClientRun& run,
                          const RestoreProgress& progress) {
    const Survey s = survey(c, file, progress);
    if (!s.ok)
        return 1;
    // The input path is absolute while the output is named relative to run.folder, where the
    // client runs. Both files are removed when the function returns, also on a throw.
    const QString input = run.folder + QStringLiteral("restore_") + run.base + QStringLiteral(".input");
    const QString output = QStringLiteral("restore_") + run.base + QStringLiteral(".out");
    RemoveWhenDone removeInput(input);
    RemoveWhenDone removeOutput(run.folder + output);
    DumpTableLedger ledger;
    QList<QList<QByteArray>> inputTables;
    int errors = 0;
    QByteArray leftover;
    {
        QFile in(file), out(input);
        if (!in.open(QIODevice::ReadOnly) || !OpenPrivateFile(out))
            throw DbError(QStringLiteral("เตรียมแฟ้มนำเข้าไม่ได้ %1").arg(input));
        leftover = WriteClientInput(in, out, progress.onLine, [&](const DumpStatement& statement) {
            const QList<QByteArray> tables = ledger.Enter(statement);
            // A client command is not added to inputTables. It is refused in the memo, its tables
            // are failed and it counts as an error.
            if (!statement.clientCommand) {
                inputTables.append(tables);
                return;
            }
            progress.memo(ClientCommandRefusal(statement, c.Codec()));
            ledger.Fail(tables);
            ++errors;
        });
    }
    errors += reportLeftover(leftover, file, ledger, progress);
    CreatePrivateFile(run.folder + output);
    // Built only after the input file is written, so a throw while preparing it leaves no table
    // renamed.
    KeptTables kept(c, s.dump.droppedTables);
    // -f makes the client go on after an SQL error, so each error is reported with its line, and
    // --sandbox limits the client to SQL statements.
    const QStringList arguments = {run.login->Argument(),
                                   QStringLiteral("--sandbox"),
                                   QStringLiteral("--max_allowed_packet=1024M"),
                                   QStringLiteral("-f"),
                                   QStringLiteral("-v"),
                                   QStringLiteral("--default-character-set=tis620"),
                                   QStringLiteral("--database=") + run.database};
    // The input file is fed to the client's standard input and its standard output goes to the
    // output file. Standard error is captured for reportClientEnd.
    const ProcessEnd end = RunProcess(run.folder, run.program, arguments,
                                      {.inputFile = input, .outputFile = output, .captureErrors = true});
    errors += reportClientEnd(end, run, inputTables, ledger, progress);
    finish(kept, s, ledger, progress);
    return errors;
}

QString FindClientProgram() {
    // The first name found on PATH wins, so mariadb is preferred.
    for (const char* name : {"mariadb", "mysql"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// --no-defaults keeps option files from affecting the help output.
QStringList ClientHelpArguments() { return {QStringLiteral("--no-defaults"), QStringLiteral("--help")}; }

bool ClientTakesSandbox(const QString& program) {
    // The temporary file is removed when help goes out of scope. An unopenable file or a failed
    // run answers false.
    QTemporaryFile help(GetTempFolder() + QStringLiteral(".client-help.XXXXXX"));
    if (!help.open())
        return false;
    const ProcessEnd end = RunProcess(QString(), program, ClientHelpArguments(),
                                      {.outputFile = help.fileName(), .captureErrors = true});
    if (!end.Succeeded())
        return false;
    static const QRegularExpression option(QStringLiteral("^\\s*--sandbox\\b"),
                                           QRegularExpression::MultilineOption);
    return option.match(QString::fromLocal8Bit(help.readAll())).hasMatch();
}

QString RestoreBaseName(const QString& entryName) {
    // QFileInfo's suffix is the text after the last dot, and every occurrence of it with its dot
    // is removed. "x.tar.gz" gives "x.tar" and "a.sql.sql" gives "a"; a name without a dot is
    // returned unchanged.
    const QString suffix = QFileInfo(entryName).suffix();
    if (suffix.isEmpty())
        return entryName;
    return QString(entryName).remove(u'.' + suffix, Qt::CaseInsensitive);
}

QString WithThousands(qint64 number) {
    // For -1234567, digits is "1234567" and commas go in at 4 then 1, giving "1,234,567". The sign
    // is then put back to give "-1,234,567"; for numbers below 1000 the loop does nothing.
    QString digits = QString::number(qAbs(number));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return number < 0 ? u'-' + digits : digits;
}
