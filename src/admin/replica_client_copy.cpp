/*
 * Copies archive tables to a replica by running mariadb-dump and mariadb as child processes in the
 * temporary folder. OptionFiles puts each side's login into a ClientOptionFile whose Argument()
 * leads that program's argument list. For each table, the dump fills the work file and the load
 * reads it as standard input. Reported turns each process's end into a memo line when it failed.
 * The work file is created private before each dump and removed after each table, whether or not
 * the copy succeeded.
 */
#include "admin/replica_client_copy.h"

#include "platform/db/connection.h"
#include "platform/os/app_paths.h"
#include "platform/os/client_option_file.h"
#include "platform/os/private_files.h"
#include "platform/os/run_process.h"

#include <QFile>

#include <memory>

namespace {

const QString kWorkFileName = QStringLiteral("tmp_import.sql");

// Built once per call and shared by the dump and load of every table.
struct OptionFiles {
    ClientOptionFile archive;
    ClientOptionFile replica;

    // The replica is always reached on ReplicaPort, at the host from its row.
    explicit OptionFiles(const ClientCopyRun& run)
        : archive(run.archive.User, run.archive.Password, run.archive.HostName, run.archive.Port),
          replica(run.replica.username, run.replica.password, run.replica.host, ReplicaPort) {}
};

QString ExitText(const ProcessEnd& end) {
    switch (end.kind) {
    case ProcessEnd::Kind::NotStarted:
        return QStringLiteral("เริ่มโปรแกรมไม่ได้");
    case ProcessEnd::Kind::Signalled:
        return QStringLiteral("ถูกหยุดด้วยสัญญาณ %1").arg(end.code);
    case ProcessEnd::Kind::Exited:
        // Exited leaves the switch and falls through to the exit-code text below.
        break;
    }
    return QStringLiteral("จบด้วยรหัส %1").arg(end.code);
}

// Writes the program's end into the memo; true when it exited 0 with no error output.
bool Reported(const MemoWriter& memo, const QString& program, const ProcessEnd& end) {
    // Output on standard error counts as failure even with exit code 0, so any warning marks the
    // table failed. Output that is only whitespace does not.
    const QString errors = end.errorText.trimmed();
    const bool clean = end.Succeeded() && errors.isEmpty();
    // The memo line joins the program name, ExitText and, if there was error output, a colon
    // followed by the trimmed errors.
    if (!clean)
        memo(QStringLiteral("โปรแกรม %1 %2").arg(program, ExitText(end)) +
             (errors.isEmpty() ? QString() : ": " + errors));
    return clean;
}

QStringList DumpArguments(const OptionFiles& files, const QString& database, const QString& table,
                          bool toWorkFile) {
    // -C compresses client-server traffic, and --single-transaction dumps from one consistent
    // snapshot. --tables makes the first name after "--" the database and the rest tables. The
    // "--" ends the options, so a table name beginning with a dash is still read as a name.
    QStringList arguments{files.archive.Argument(),
                          QStringLiteral("-C"),
                          QStringLiteral("--allow-keywords"),
                          QStringLiteral("--opt"),
                          QStringLiteral("--default-character-set=tis620"),
                          QStringLiteral("--single-transaction"),
                          QStringLiteral("--databases"),
                          QStringLiteral("--tables")};
    // The import writes the dump with -r. The resync leaves -r off and captures standard output
    // into the work file instead.
    if (toWorkFile)
        arguments << QStringLiteral("-r") << ReplicaWorkFile();
    return arguments << QStringLiteral("--") << database << table;
}

QStringList LoadArguments(const OptionFiles& files, const QString& database, bool compress) {
    QStringList arguments{files.replica.Argument(), QStringLiteral("--sandbox")};
    // compress is true for the import and false for the resync.
    if (compress)
        arguments << QStringLiteral("--compress");
    return arguments << QStringLiteral("--default-character-set=tis620")
                     << QStringLiteral("--database=") + database;
}

ProcessEnd Load(const ClientCopyRun& run, const OptionFiles& files, bool compress) {
    // kWorkFileName is relative to the temporary folder the process runs in, which makes it the
    // same file as ReplicaWorkFile.
    return RunProcess(GetTempFolder(), LoadProgram, LoadArguments(files, run.replica.database, compress),
                      {.inputFile = kWorkFileName, .captureErrors = true});
}

bool CopyOneTable(const ClientCopyRun& run, const OptionFiles& files, const QString& table) {
    run.memo(QStringLiteral("import table ") + table);
    // The file is created private before the dump writes into it, so the dumped rows never sit in
    // a file open to others.
    CreatePrivateFile(ReplicaWorkFile());
    const ProcessEnd dump =
        RunProcess(GetTempFolder(), DumpProgram, DumpArguments(files, run.archive.Database, table, true),
                   {.captureErrors = true});
    // A failed dump stops here, so the replica is never loaded from a partial or stale file.
    if (!Reported(run.memo, DumpProgram, dump))
        return false;
    run.memo(QStringLiteral("load table ") + table);
    return Reported(run.memo, LoadProgram, Load(run, files, true));
}

} // namespace

QString ReplicaWorkFile() { return GetTempFolder() + kWorkFileName; }

QStringList ImportTablesByClient(const ClientCopyRun& run, const QStringList& tables) {
    const OptionFiles files(run);
    run.memo(QStringLiteral("importing...... please wait until this window closed"));
    QStringList failed;
    // beforeTable runs ahead of each table's dump. A failing table is recorded and the loop moves
    // on, so the result lists every failed table in input order.
    for (const QString& table : tables) {
        if (run.beforeTable)
            run.beforeTable();
        const bool copied = CopyOneTable(run, files, table);
        QFile::remove(ReplicaWorkFile());
        if (!copied)
            failed.append(table);
    }
    return failed;
}

// Unlike the import, this dumps to standard output captured into the work file and loads without
// --compress.
bool ResyncTableByClient(const ClientCopyRun& run, const QString& table) {
    const OptionFiles files(run);
    run.memo(QStringLiteral("importing...... please wait until this window closed"));
    run.memo(QStringLiteral("import table ") + table);
    CreatePrivateFile(ReplicaWorkFile());
    const ProcessEnd dump =
        RunProcess(GetTempFolder(), DumpProgram, DumpArguments(files, run.archive.Database, table, false),
                   {.outputFile = kWorkFileName, .captureErrors = true});
    bool copied = Reported(run.memo, DumpProgram, dump);
    if (copied)
        copied = Reported(run.memo, LoadProgram, Load(run, files, false));
    QFile::remove(ReplicaWorkFile());
    return copied;
}

QString FailedTablesText(const QStringList& tables) {
    // Example: failed tables a and b give the message followed by "a, b".
    return QStringLiteral("นำเข้าข้อมูลไม่สำเร็จ ตาราง: ") + tables.join(QStringLiteral(", "));
}
