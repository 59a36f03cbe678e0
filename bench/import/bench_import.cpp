// Imports 10, 50 and 200 waiting inpatient page files of 10 pages each and prints the time split into
// database work (lookups, rows, the document blob) and file work (the moves into the backup folders with
// their flushes), beside the same blobs inserted as bound parameters through one libmariadb session and the
// same files copied and flushed. Server from the QUORALIS_TEST_DB_PRIMARY_* variables (bench/import/run.sh
// starts one). The files go into a folder under the current directory, so that the flushes reach a real
// disk; the backup folders lie on the work folder's file system, where a move is a rename.
#include "bench/bench_server.h"
#include "capture/ipd_counter_resync.h"
#include "capture/ipd_import.h"
#include "core/monthly_tables.h"
#include "core/schema_check.h"
#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "core/zev_dsdmu.h"
#include "platform/db/query.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <mysql.h>
#include <unistd.h>

namespace {

// The largest entry count; the HIS database gets this many admissions and patients, so every count
// in kFileCounts finds its rows.
constexpr int kMostFiles = 200;
constexpr int kFileCounts[] = {10, 50, kMostFiles};
// Pages in the shared page file that each waiting entry is a copy of.
constexpr int kPages = 10;
// Each count is measured this many times and the fastest database and file times are kept.
constexpr int kRuns = 5;

QString env(const char* name) { return qEnvironmentVariable(name); }

// A scanned-looking A4 page at 200 dpi: white paper with grey lines of "text".
PageImage documentPage(int seed) {
    QImage pixels(1654, 2339, QImage::Format_Grayscale8);
    pixels.fill(Qt::white);
    QPainter painter(&pixels);
    QRandomGenerator random(quint32(seed + 1));
    // Rows of marks 48 pixels apart, each mark 30..169 wide and 22 high in a dark grey of 0..39
    // per channel, with 18-pixel gaps until x passes 1500; seeding with seed + 1 keeps pages
    // distinct and repeatable.
    for (int y = 150; y < 2200; y += 48)
        for (int x = 120; x < 1500;) {
            const int w = 30 + int(random.bounded(140));
            painter.fillRect(x, y, w, 22,
                             QColor::fromRgb(random.bounded(40), random.bounded(40), random.bounded(40)));
            x += w + 18;
        }
    painter.end();
    return PageImage{pixels, 200, 200};
}

// Pads the one-based index to seven digits: index 0 gives "670000001x00", whose first nine
// characters serve as the admission number in the HIS rows.
QString entryName(int i) { return QStringLiteral("67%1x00").arg(i + 1, 7, 10, QLatin1Char('0')); }

// Any failed open or short write ends the benchmark.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Reference for the file work: a plain read, write and fsync of the whole file, with no rename.
void copyAndFlush(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(from));
    const QByteArray bytes = in.readAll();
    // Mode 0600, truncating any earlier copy; O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
        qFatal("cannot copy to %s", qPrintable(to));
    ::close(fd);
}

// Prints each dialog text to stderr and answers OK, so no message stops the run.
class PrintedMessages : public DialogHandler {
public:
    int handle(const DialogRequest& request) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return mrOk;
    }
};

// Both fields start at 1e9 so that the first std::min in main replaces them with a real
// measurement.
struct Times {
    double database = 1e9;
    double files = 1e9;
};

class Bench {
public:
    // Points the global data module at this object and connects its two archive connections and
    // the HIS connection; the page file is made once here and reused by every reset.
    Bench(const QString& archiveDb, const QString& hisDb, const QString& folder)
        : m_archiveDb(archiveDb), m_folder(folder) {
        zev_dsdm = &m_dm;
        ConnectBenchServer(*m_dm.zev_Connection, archiveDb);
        ConnectBenchServer(m_dm.zev_MyConnection, archiveDb);
        ConnectBenchServer(*m_dm.DSDBConnection, hisDb);
        QDir().mkpath(workFolder());
        QDir().mkpath(copyFolder());
        makePageFile();
    }

    // Clears the global pointer before m_dm is destroyed.
    ~Bench() { zev_dsdm = nullptr; }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    QString workFolder() const { return m_folder + "/zevi"; }
    QString copyFolder() const { return m_folder + "/copies"; }
    QString backupRoot() const { return m_folder + "/backup"; }
    qint64 fileBytes() const { return m_file.size(); }

    // Times one import of the given number of waiting files, counting the counter resync and each
    // entry's rows as database work and each backup plus the final step as file work.
    Times import(int files) {
        reset(files);
        Query query(&m_dm.zev_MyConnection, QStringLiteral("MyQuery_zev"));
        ConnectionSchemaDatabase script(m_dm.zev_MyConnection);
        // Duplicate patient names are answered with Cancel; the row lock time is the program's own
        // setting.
        IpdImportSetup setup{&query,
                             &script,
                             workFolder(),
                             backupRoot(),
                             {QStringLiteral("00")},
                             QStringLiteral("bench"),
                             [](const IpdPatientName&) { return IpdDuplicateChoice::Cancel; },
                             {},
                             {},
                             IpdRowLockSeconds};
        Times t{0, 0};
        QElapsedTimer clock;
        clock.start();
        ResyncIpdCounters(m_dm.zr1);
        t.database += seconds(clock);
        // Entries are filed from the highest index down to 0; any entry that is not filed ends the
        // benchmark.
        for (int i = files - 1; i >= 0; --i) {
            clock.restart();
            const IpdFiling filing = WriteIpdEntryRows(setup, entryName(i), entryName(i) + ".tif");
            t.database += seconds(clock);
            if (!filing.outcome.filed())
                qFatal("entry %s not filed", qPrintable(entryName(i)));
            clock.restart();
            BackUpIpdFiling(setup, filing);
            t.files += seconds(clock);
        }
        clock.restart();
        FinishIpdImport(setup);
        t.files += seconds(clock);
        return t;
    }

    // Times the least the same work could cost: the blobs inserted directly and the files copied
    // with fsync, from the same reset state.
    Times reference(int files) {
        reset(files);
        Times t{0, 0};
        QElapsedTimer clock;
        clock.start();
        insertBlobs(files);
        t.database = seconds(clock);
        clock.restart();
        for (int i = 0; i < files; ++i)
            copyAndFlush(workFolder() + '/' + entryName(i) + ".tif",
                         copyFolder() + '/' + entryName(i) + ".tif");
        t.files = seconds(clock);
        return t;
    }

private:
    // Elapsed nanoseconds of the timer as seconds.
    static double seconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e9; }

    // Writes page 0, inserts pages 1 to 9, then keeps the file's bytes in m_file for every reset.
    void makePageFile() {
        const QString path = m_folder + "/pages.tif";
        WritePageFile(path, documentPage(0));
        for (int p = 1; p < kPages; ++p)
            InsertPageFilePage(path, p, documentPage(p));
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        m_file = file.readAll();
    }

    // Empty archive rows and monthly tables, the first files waiting again, no copies.
    void reset(int files) {
        Connection& c = *m_dm.zev_Connection;
        // The two monthly tables are the months that createDatabases gives as discharge months.
        for (const char* month : {"03", "04"})
            c.Execute(QStringLiteral("drop table if exists zev_ipd_2024_") + month);
        c.Execute(QStringLiteral("drop table if exists raw_ipd"));
        c.Execute(QStringLiteral("delete from zev_patient"));
        c.Execute(QStringLiteral("delete from zev_visit_ipd"));
        // Counters restart from zero; the import's first timed step resyncs them.
        c.Execute(QStringLiteral("update serial set serial_no = 0"));
        QDir(backupRoot()).removeRecursively();
        QDir(copyFolder()).removeRecursively();
        QDir().mkpath(copyFolder());
        QDir(workFolder()).removeRecursively();
        QDir().mkpath(workFolder());
        // Every entry gets the same bytes; the sync puts them on disk so the timed file work does
        // not flush them.
        for (int i = 0; i < files; ++i)
            writeFile(workFolder() + '/' + entryName(i) + ".tif", m_file);
        ::sync();
    }

    // Creates raw_ipd with the monthly table layout, then inserts each file's bytes through one
    // libmariadb session and one prepared statement.
    void insertBlobs(int files) {
        Connection& c = *m_dm.zev_Connection;
        c.Execute(MonthlyTableCreateStatement(IpdMonthlyTables, c, QStringLiteral("raw_ipd")));
        MYSQL* mysql = mysql_init(nullptr);
        // Same character set as the databases.
        mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "tis620");
        if (!mysql_real_connect(mysql, qPrintable(env("QUORALIS_TEST_DB_PRIMARY_HOST")),
                                qPrintable(env("QUORALIS_TEST_DB_USER")),
                                qPrintable(env("QUORALIS_TEST_DB_PASSWORD")), qPrintable(m_archiveDb),
                                env("QUORALIS_TEST_DB_PRIMARY_PORT").toUInt(), nullptr, 0))
            qFatal("connect: %s", mysql_error(mysql));
        MYSQL_STMT* statement = mysql_stmt_init(mysql);
        const char sql[] = "insert into raw_ipd (year_month_id, image) values (?, ?)";
        if (mysql_stmt_prepare(statement, sql, sizeof sql - 1) != 0)
            qFatal("prepare: %s", mysql_stmt_error(statement));
        int id = 0;
        unsigned long length = 0;
        MYSQL_BIND bind[2] = {};
        bind[0].buffer_type = MYSQL_TYPE_LONG;
        bind[0].buffer = &id;
        bind[1].buffer_type = MYSQL_TYPE_LONG_BLOB;
        bind[1].length = &length;
        for (int i = 0; i < files; ++i) {
            QFile file(workFolder() + '/' + entryName(i) + ".tif");
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            id = i + 1;
            length = (unsigned long)bytes.size();
            // The buffer address changes with each file, so the parameters are bound again before
            // every execute; id runs from 1 to files.
            bind[1].buffer = const_cast<char*>(bytes.constData());
            bind[1].buffer_length = length;
            if (mysql_stmt_bind_param(statement, bind) != 0 || mysql_stmt_execute(statement) != 0)
                qFatal("insert: %s", mysql_stmt_error(statement));
        }
        mysql_stmt_close(statement);
        mysql_close(mysql);
    }

    Tzev_dsdm m_dm;
    QString m_archiveDb;
    QString m_folder;
    QByteArray m_file;
};

// Creates both databases in tis620, loads the empty schema and the expected tables into the
// archive, and fills the HIS with admissions and patients for kMostFiles entries.
void createDatabases(const QString& archiveDb, const QString& hisDb) {
    Connection admin(QStringLiteral("admin"), false);
    ConnectBenchServer(admin, QString());
    for (const QString& name : {archiveDb, hisDb})
        admin.Execute("create database " + name + " character set tis620");
    Connection archive(QStringLiteral("archive"), false);
    ConnectBenchServer(archive, archiveDb);
    ConnectionSchemaDatabase script(archive);
    RunSqlScript(script, EmptySchemaScript(QStringLiteral("4b4d9529148d8d9440d7e20c78287f69")));
    RunSqlScript(script, ExpectedTablesScript());
    // Category '00', the same code the import setup is given.
    archive.Execute(QStringLiteral("insert into zev_ipd_category values ('00', 'ทั่วไป')"));
    // As at the program's start: the check creates get_serialnumber, so counters take one statement.
    RunSchemaCheck(script, [](const QString&) {});
    Connection his(QStringLiteral("his"), false);
    ConnectBenchServer(his, hisDb);
    his.Execute(
        QStringLiteral("create table ipt (an varchar(9) not null primary key, hn varchar(9), regdate date, "
                       "dchdate date, spclty varchar(2))"));
    his.Execute(QStringLiteral("create table patient (hn varchar(9) not null primary key, pname varchar(25), "
                               "fname varchar(100), lname varchar(100), admit char(1))"));
    for (int i = 0; i < kMostFiles; ++i) {
        // Index 0 gives an 670000001 and hn 20000.
        const QString an = entryName(i).left(9);
        const QString hn = QString::number(20000 + i);
        // Odd indexes are discharged in month 03, even ones in 04, on day 1 + i % 28 padded to two
        // digits: index 1 gives month 03, day 02.
        his.Execute(QStringLiteral("insert into ipt values ('%1', '%2', '2024-02-01', '2024-%3-%4', '01')")
                        .arg(an, hn, i % 2 ? QStringLiteral("03") : QStringLiteral("04"))
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        his.Execute(QStringLiteral("insert into patient values ('%1', 'นาย', 'ทดสอบ', 'นำเข้า %2', 'Y')")
                        .arg(hn)
                        .arg(i));
    }
}

void dropDatabases(const QString& archiveDb, const QString& hisDb) {
    Connection admin(QStringLiteral("admin"), false);
    ConnectBenchServer(admin, QString());
    for (const QString& name : {archiveDb, hisDb})
        admin.Execute("drop database if exists " + name);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Exit code 2 means no server was configured.
    if (env("QUORALIS_TEST_DB_PRIMARY_HOST").isEmpty()) {
        std::fprintf(stderr, "No server: run bench/import/run.sh, or set QUORALIS_TEST_DB_PRIMARY_* and "
                             "QUORALIS_TEST_DB_USER/PASSWORD\n");
        return 2;
    }
    PrintedMessages messages;
    SetDialogHandler(&messages);
    // The process id in the names keeps parallel runs from sharing databases.
    const qint64 pid = QCoreApplication::applicationPid();
    const QString archiveDb = QStringLiteral("qb_import_a_%1").arg(pid);
    const QString hisDb = QStringLiteral("qb_import_h_%1").arg(pid);
    // The folder under the current directory is removed when this object goes out of scope at the
    // end of main.
    QTemporaryDir folder(QDir::currentPath() + "/bench-import-XXXXXX");
    createDatabases(archiveDb, hisDb);
    {
        // The bench lives in its own scope so its connections and the global pointer are gone
        // before the databases are dropped.
        Bench bench(archiveDb, hisDb, folder.path());
        std::printf("%d pages a file, %.2f MB each, best of %d runs; counters through get_serialnumber: %s\n",
                    kPages, double(bench.fileBytes()) / 1e6, kRuns, UseSerialFunction ? "yes" : "no");
        for (const int files : kFileCounts) {
            Times import;
            Times reference;
            for (int run = 0; run < kRuns; ++run) {
                const Times i = bench.import(files);
                const Times r = bench.reference(files);
                import = {std::min(import.database, i.database), std::min(import.files, i.files)};
                reference = {std::min(reference.database, r.database), std::min(reference.files, r.files)};
            }
            const double importTotal = import.database + import.files;
            const double referenceTotal = reference.database + reference.files;
            std::printf("%3d files  import: database %.3f s, files %.3f s, total %.3f s (%.1f ms a file)\n",
                        files, import.database, import.files, importTotal, importTotal / files * 1000);
            std::printf("           reference: blobs %.3f s, copies %.3f s, total %.3f s\n",
                        reference.database, reference.files, referenceTotal);
            std::printf("           ratio %.2f (target 1.40 or less)\n", importTotal / referenceTotal);
            std::fflush(stdout);
        }
    }
    dropDatabases(archiveDb, hisDb);
    SetDialogHandler(nullptr);
    return 0;
}
