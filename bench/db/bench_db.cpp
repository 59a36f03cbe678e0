// Reads a 100,000-row table into a data packet and applies a 10,000-change delta, beside the
// mariadb client doing the same work. Server from the QUORALIS_TEST_DB_PRIMARY_* variables
// (bench/db/run.sh starts one).
#include "bench/db/delta_workload.h"
#include "platform/db/connection.h"
#include "platform/db/delta_resolver.h"
#include "platform/db/statement_monitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace bench_delta;

QString env(const char* name) { return qEnvironmentVariable(name); }

// Runs the mariadb command-line client against the benchmark database through an option file
// holding the server and credentials.
class Client {
public:
    // The option file carries the password, so it is limited to owner read and write; the tis620
    // character set matches the database.
    Client(const QString& folder, const QString& database) : m_database(database) {
        m_options = folder + "/client.cnf";
        QFile f(m_options);
        f.open(QIODevice::WriteOnly);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(
            QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\ndefault-character-set=tis620\n")
                .arg(env("QUORALIS_TEST_DB_PRIMARY_HOST"), env("QUORALIS_TEST_DB_PRIMARY_PORT"),
                     env("QUORALIS_TEST_DB_USER"), env("QUORALIS_TEST_DB_PASSWORD"))
                .toUtf8());
    }
    // Standard output goes to the null device, so printing results costs nothing beyond the
    // client's own work; the wait has no timeout, and a nonzero exit is reported without stopping
    // the run.
    void run(const QStringList& arguments, const QString& input = QString()) const {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        if (!input.isEmpty())
            p.setStandardInputFile(input);
        p.start(QStringLiteral("mariadb"),
                QStringList{"--defaults-extra-file=" + m_options} + arguments + QStringList{m_database});
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            std::fprintf(stderr, "mariadb failed: %s\n", p.readAllStandardError().constData());
    }

private:
    QString m_options;
    QString m_database;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString database = QStringLiteral("qb_bench_%1").arg(QCoreApplication::applicationPid());
    Connection c(QStringLiteral("bench"));
    // Exits with 2 when no server is named; the helper has already said how to start one.
    if (!CreateFilledDatabase(c, database, "bench/db/run.sh"))
        return 2;
    QTemporaryDir folder;
    const Client client(folder.path(), database);

    // Each side keeps its best of three runs; a ratio above 1 means the packet read was slower
    // than the client.
    const double packet = bestSeconds([&] { c.Open("select * from bench_item"); });
    const double clientRead = bestSeconds([&] { client.run({"--batch", "-e", "select * from bench_item"}); });
    std::printf(
        "read %d rows: packet %.3f s (%.0f rows/s), mariadb --batch %.3f s (%.0f rows/s), ratio %.2f\n",
        kRows, packet, kRows / packet, clientRead, kRows / clientRead, packet / clientRead);

    const Delta delta = makeDelta(c);
    const QString script = folder.path() + "/delta.sql";
    {
        QFile out(script);
        out.open(QIODevice::WriteOnly);
        MonitorSubscription capture([&](const MonitorEvent& e) { out.write(c.Encode(e.message) + ";\n"); });
        ApplyDelta(c, delta, WhereMode::KeyOnly);
    }
    // The reset restores the table before each run, so every timed apply, including the resolver's
    // after the capture above, starts from the original 100,000 rows.
    const double resolver =
        bestSeconds([&] { ApplyDelta(c, delta, WhereMode::KeyOnly); }, [&] { restore(c); });
    const double clientDelta = bestSeconds([&] { client.run({"--batch"}, script); }, [&] { restore(c); });
    std::printf(
        "apply %d changes: resolver %.3f s (%.0f changes/s), mariadb %.3f s (%.0f changes/s), ratio %.2f\n",
        kChanges, resolver, kChanges / resolver, clientDelta, kChanges / clientDelta, resolver / clientDelta);
    // The database name is built from the process id alone, so it needs no quoting here.
    c.Execute("drop database " + database);
    return 0;
}
