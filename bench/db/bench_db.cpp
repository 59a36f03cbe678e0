// Reads a 100,000-row table into a data packet and applies a 10,000-change delta, beside the
// mariadb client doing the same work. Server from the QUORALIS_TEST_DB_PRIMARY_* variables
// (bench/db/run.sh starts one).
#include "platform/db/client_dataset.h"
#include "platform/db/connection.h"
#include "platform/db/delta_resolver.h"
#include "platform/db/statement_monitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRows = 100000;
constexpr int kChanges = 10000;
constexpr int kRuns = 3;

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

double bestSeconds(const std::function<void()>& body, const std::function<void()>& reset = {}) {
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        if (reset)
            reset();
        QElapsedTimer t;
        t.start();
        body();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

class Client {
public:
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

void fill(Connection& c) {
    c.Execute("create table bench_item (id int not null primary key, hn varchar(12), name varchar(100), "
              "amount decimal(10,2), visit datetime, note text, qty int) character set tis620");
    for (int start = 0; start < kRows; start += 1000) {
        QString sql = QStringLiteral("insert into bench_item values ");
        for (int i = start; i < start + 1000; ++i)
            sql += QStringLiteral("%1(%2,'%3','นายทดสอบ ระบบจัดเก็บ %2',%4.25,'2024-01-%5 10:20:30',%6,%7)")
                       .arg(i == start ? "" : ",")
                       .arg(i)
                       .arg(6700000 + i)
                       .arg(i % 5000)
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                       .arg(i % 3 ? QStringLiteral("'หมายเหตุ'") : QStringLiteral("NULL"))
                       .arg(i % 97);
        c.Execute(sql);
    }
    c.Execute("create table bench_copy like bench_item");
    c.Execute("insert into bench_copy select * from bench_item");
}

void restore(Connection& c) {
    c.Execute("truncate table bench_item");
    c.Execute("insert into bench_item select * from bench_copy");
}

Delta makeDelta(Connection& c) {
    ClientDataSet ds;
    ds.SetData(c.Open("select * from bench_item"));
    ds.First();
    for (int i = 0; i < kChanges * 6 / 10; ++i, ds.Next()) {
        ds.Edit();
        ds.FieldByName("name").SetValue(QStringLiteral("แก้ไข %1").arg(i));
        ds.FieldByName("qty").SetValue(i);
        ds.Post();
    }
    for (int i = 0; i < kChanges * 2 / 10; ++i)
        ds.Delete();
    for (int i = 0; i < kChanges * 2 / 10; ++i) {
        ds.Append();
        ds.FieldByName("id").SetValue(kRows + i);
        ds.FieldByName("hn").SetValue(QStringLiteral("NEW%1").arg(i));
        ds.FieldByName("name").SetValue(QStringLiteral("ผู้ป่วยใหม่"));
        ds.Post();
    }
    return ds.GetDelta();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (env("QUORALIS_TEST_DB_PRIMARY_HOST").isEmpty()) {
        std::fprintf(stderr, "No server: run bench/db/run.sh, or set QUORALIS_TEST_DB_PRIMARY_* and "
                             "QUORALIS_TEST_DB_USER/PASSWORD\n");
        return 2;
    }
    const QString database = QStringLiteral("qb_bench_%1").arg(QCoreApplication::applicationPid());
    Connection c(QStringLiteral("bench"));
    c.HostName = env("QUORALIS_TEST_DB_PRIMARY_HOST");
    c.Port = env("QUORALIS_TEST_DB_PRIMARY_PORT").toInt();
    c.User = env("QUORALIS_TEST_DB_USER");
    c.Password = env("QUORALIS_TEST_DB_PASSWORD");
    c.Connect();
    c.Execute("create database " + database + " character set tis620");
    c.Execute("use " + database);
    fill(c);
    QTemporaryDir folder;
    const Client client(folder.path(), database);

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
    const double resolver =
        bestSeconds([&] { ApplyDelta(c, delta, WhereMode::KeyOnly); }, [&] { restore(c); });
    const double clientDelta = bestSeconds([&] { client.run({"--batch"}, script); }, [&] { restore(c); });
    std::printf(
        "apply %d changes: resolver %.3f s (%.0f changes/s), mariadb %.3f s (%.0f changes/s), ratio %.2f\n",
        kChanges, resolver, kChanges / resolver, clientDelta, kChanges / clientDelta, resolver / clientDelta);
    c.Execute("drop database " + database);
    return 0;
}
