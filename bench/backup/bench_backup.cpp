// Dumps and restores a 200,000-row table (Thai text, dates, a 4 KB blob in every tenth row): the
// dumper's MB/s beside mariadb-dump --skip-extended-insert --hex-blob, the in-process replay's rows/s
// beside the mariadb client reading the same dump into the second server. Servers from the
// QUORALIS_TEST_DB_* variables (scripts/testdb.sh starts them).
#include "platform/db/dump_replay.h"
#include "platform/db/table_dumper.h"
#include "platform/os/client_option_file.h"
#include "platform/os/run_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The count behind both seq_1_to_N in fill and the rows/s figures after replay; the rates divide
// by this constant rather than by rows counted, so the two uses must stay equal.
constexpr int Rows = 200000;

// Builds the variable name from the server's name and a part, so server "primary" with part "HOST"
// reads QUORALIS_TEST_DB_PRIMARY_HOST; an unset variable gives an empty string.
QString env(const QString& server, const char* part) {
    return qEnvironmentVariable(("QUORALIS_TEST_DB_" + server.toUpper() + "_" + part).toLatin1().constData());
}

// Holds only the name; host and port read the environment again on each call, and an unset or
// non-numeric port becomes 0 through toInt.
struct Server {
    QString name;
    QString host() const { return env(name, "HOST"); }
    int port() const { return env(name, "PORT").toInt(); }
};

// Drops and recreates the database in tis620 on the given server, so each run starts empty; source
// and target get the same database name on their own servers, and Database is set only once USE
// has switched to it.
std::unique_ptr<Connection> connect(const Server& s, const QString& database) {
    auto c = std::make_unique<Connection>(s.name, false);
    c->HostName = s.host();
    c->Port = s.port();
    c->User = qEnvironmentVariable("QUORALIS_TEST_DB_USER");
    c->Password = qEnvironmentVariable("QUORALIS_TEST_DB_PASSWORD");
    c->Connect();
    c->Execute("DROP DATABASE IF EXISTS `" + database + "`");
    c->Execute("CREATE DATABASE `" + database + "` CHARACTER SET tis620");
    c->Execute("USE `" + database + "`");
    c->Database = database;
    return c;
}

// The credentials as a client option file, whose Argument() is handed to the external mariadb
// tools so the password need not appear on their command lines.
ClientOptionFile login(const Server& s) {
    return ClientOptionFile(qEnvironmentVariable("QUORALIS_TEST_DB_USER"),
                            qEnvironmentVariable("QUORALIS_TEST_DB_PASSWORD"), s.host(), s.port());
}

// Wall time of the body in seconds from the nanosecond timer, so 1,500,000,000 ns gives 1.5.
double seconds(const std::function<void()>& body) {
    QElapsedTimer t;
    t.start();
    body();
    return double(t.nsecsElapsed()) / 1e9;
}

// One INSERT ... SELECT over MariaDB's sequence table makes ids 1 to Rows; dates cycle over 20,000
// days, and only rows with seq % 10 == 0 (20,000 of them) get a blob of 3 x 1366 = 4098 bytes, the
// rest NULL.
void fill(Connection& c) {
    c.Execute("CREATE TABLE bench (id INT PRIMARY KEY, name VARCHAR(100), born DATE, stamp DATETIME, "
              "doc LONGBLOB) ENGINE=InnoDB");
    c.ExecuteBytes("INSERT INTO bench SELECT seq, CONCAT(X'CAC7D1CAB4D5A4C3D1BA', seq), "
                   "DATE_ADD('1950-01-01', INTERVAL seq % 20000 DAY), NOW(), "
                   "IF(seq % 10 = 0, REPEAT(X'00A5FF', 1366), NULL) FROM seq_1_to_" +
                   QByteArray::number(Rows));
}

// Leaves the replica's database without the table again, so the client's replay starts from the
// state the first replay did.
void dropBench(Connection& c) { c.Execute("DROP TABLE IF EXISTS bench"); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The process id in the name keeps concurrent runs apart; connect drops any leftover of the
    // same name first.
    const QString database = QStringLiteral("bench_backup_%1").arg(QCoreApplication::applicationPid());
    const Server primary{"primary"}, replica{"replica"};
    auto source = connect(primary, database);
    auto target = connect(replica, database);
    fill(*source);
    QTemporaryDir folder;
    const QString ours = folder.filePath("ours.sql"), theirs = folder.filePath("theirs.sql");

    // The QFile is closed when the lambda's scope ends, so flushing the dump is inside the timed
    // span.
    const double dumpOurs = seconds([&] {
        QFile out(ours);
        out.open(QIODevice::WriteOnly);
        DumpTable(*source, "bench", out, DumpStatementSet::Backup);
    });
    const ClientOptionFile sourceLogin = login(primary);
    // One INSERT per row and hex-encoded blobs, so mariadb-dump writes the same statement shape as
    // the dumper.
    const double dumpTheirs = seconds([&] {
        RunProcess({}, "mariadb-dump",
                   {sourceLogin.Argument(), "--skip-extended-insert", "--hex-blob",
                    "--default-character-set=tis620", database, "bench"},
                   {.outputFile = theirs});
    });
    // Each dump's MB/s comes from its own file size in units of 1e6 bytes.
    const double oursMb = double(QFileInfo(ours).size()) / 1e6,
                 theirsMb = double(QFileInfo(theirs).size()) / 1e6;

    const double replayOurs = seconds([&] {
        QFile in(ours);
        in.open(QIODevice::ReadOnly);
        ReplayDump(*target, in, ReplayErrors::StopAtFirst);
    });
    dropBench(*target);
    const ClientOptionFile targetLogin = login(replica);
    // The client reads ours, not theirs, so both replays load the identical file.
    const double replayClient = seconds([&] {
        RunProcess({}, "mariadb", {targetLogin.Argument(), "--default-character-set=tis620", database},
                   {.inputFile = ours});
    });

    // The ratio is mariadb-dump's rate over ours: ours at 50 MB/s and theirs at 100 MB/s print
    // 2.00.
    std::printf("dump:   ours %.1f MB/s (%.1f MB in %.2f s), mariadb-dump %.1f MB/s (%.1f MB in %.2f s), "
                "ratio %.2f\n",
                oursMb / dumpOurs, oursMb, dumpOurs, theirsMb / dumpTheirs, theirsMb, dumpTheirs,
                (theirsMb / dumpTheirs) / (oursMb / dumpOurs));
    // The ratio here is our time over the client's, so a value above 1 means the in-process replay
    // was slower.
    std::printf("replay: ours %.0f rows/s (%.2f s), mariadb %.0f rows/s (%.2f s), ratio %.2f\n",
                Rows / replayOurs, replayOurs, Rows / replayClient, replayClient, replayOurs / replayClient);
    // Each connection drops its own server's copy of the database.
    source->Execute("DROP DATABASE `" + database + "`");
    target->Execute("DROP DATABASE `" + database + "`");
    return 0;
}
