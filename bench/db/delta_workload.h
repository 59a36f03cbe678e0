/*
 * Supplies the shared work of the database benchmarks: CreateFilledDatabase connects, creates the
 * benchmark's own database and fills bench_item together with a copy, bench_copy. makeDelta reads
 * bench_item into a ClientDataSet, edits, deletes and appends there, and returns the delta of
 * those changes without touching the server. restore puts bench_item back from bench_copy, and
 * bestSeconds runs an optional reset before each timed run, so every applied delta meets the same
 * starting rows.
 */
#pragma once
// The database benchmarks' work: a 100,000-row table and a 10,000-change delta on it (6,000 edits,
// 2,000 deletes, 2,000 appends), each timing the best of a few runs.
#include "bench/bench_server.h"
#include "platform/db/client_dataset.h"
#include "platform/db/connection.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench_delta {

constexpr int kRows = 100000;
constexpr int kChanges = 10000;
constexpr int kRuns = 3;

// The reset runs before the timer starts, so restoring the table is never counted; the result is
// the minimum over kRuns, starting from 1e9.
inline double bestSeconds(const std::function<void()>& body, const std::function<void()>& reset = {}) {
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

inline void fill(Connection& c) {
    c.Execute("create table bench_item (id int not null primary key, hn varchar(12), name varchar(100), "
              "amount decimal(10,2), visit datetime, note text, qty int) character set tis620");
    // Inserts in 100 statements of 1,000 rows each; row 1234, for instance, gets hn 6701234,
    // amount 1234.25, day 03 (1 + 1234 % 28), a NULL note since 1234 % 3 is 1, and qty 70 (1234 %
    // 97).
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
    // bench_copy keeps the untouched rows that restore copies back.
    c.Execute("create table bench_copy like bench_item");
    c.Execute("insert into bench_copy select * from bench_item");
}

// Truncating before the copy removes the appended rows and restores deleted and edited ones alike.
inline void restore(Connection& c) {
    c.Execute("truncate table bench_item");
    c.Execute("insert into bench_item select * from bench_copy");
}

// 6,000 edits of the first rows, then 2,000 deletes, then 2,000 appends with ids from kRows up,
// beyond the existing 0 to 99,999, so no appended key clashes.
inline Delta makeDelta(Connection& c) {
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

// The benchmark's own database on the server with the filled table; false, with a word on how to start
// a server, when no server is named.
inline bool CreateFilledDatabase(Connection& c, const QString& database, const char* runCommand) {
    if (qEnvironmentVariableIsEmpty("QUORALIS_TEST_DB_PRIMARY_HOST")) {
        std::fprintf(stderr,
                     "No server: run %s, or set QUORALIS_TEST_DB_PRIMARY_* and "
                     "QUORALIS_TEST_DB_USER/PASSWORD\n",
                     runCommand);
        return false;
    }
    // Connects without a database, since this one is created just below.
    ConnectBenchServer(c, QString());
    c.Execute("create database " + database + " character set tis620");
    c.Execute("use " + database);
    fill(c);
    return true;
}

} // namespace bench_delta
