// Saves a general document of 50 grey A4 pages at 200 dpi through the capture screen's save (page file,
// PDF, monthly row, backup copy) and prints its time beside the least such a save must do: every page
// encoded once with libjpeg and one bound insert of a blob of the PDF's size through libmariadb. Server
// from the QUORALIS_TEST_DB_PRIMARY_* variables (bench/other/run.sh starts one). Target: within 1.5x.
#include "bench/bench_server.h"
#include "bench/imaging/bench_pages.h"
#include "capture/scanner_menu_other_u.h"
#include "core/lookup_box.h"
#include "core/schema_check.h"
#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "core/zev_dsdmu.h"
#include "platform/db/sql_script.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/ui/dialog_service.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <mysql.h>

namespace {

constexpr int kPages = 50;
// Each measure is the fastest of this many runs.
constexpr int kRuns = 3;

QString env(const char* name) { return qEnvironmentVariable(name); }

// Confirms the save; prints every other message.
class ConfirmingMessages : public DialogHandler {
public:
    // Every dialog, the confirmation included, gets OK, so the timed save never waits.
    int handle(const DialogRequest& request) override {
        if (request.text != QLatin1String("Save Confirm !"))
            std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return mrOk;
    }
};

std::vector<PageImage> documentPages() {
    std::vector<PageImage> pages;
    for (int i = 0; i < kPages; ++i) {
        // Seeds 1 to 50; the generator marks pages 300 dpi, so both resolutions are set to 200.
        PageImage page = GeneratedGreyPage(1654, 2339, unsigned(i + 1));
        page.xDpi = page.yDpi = 200;
        pages.push_back(page);
    }
    return pages;
}

// Seconds of one save through the screen; the size of the PDF it stored.
double screenSave(Tscanner_menu_other_f& screen, const std::vector<PageImage>& pages, Connection& archive,
                  qint64& pdfBytes) {
    // setText does not emit textEdited, so the signal is sent by hand to let the screen react as
    // to typing.
    screen.cxDBTextEdit1->setText(QStringLiteral("เอกสารทดสอบ"));
    emit screen.cxDBTextEdit1->textEdited(screen.cxDBTextEdit1->text());
    const int type = screen.cxDBLookupComboBox1->findData(QStringLiteral("1"));
    screen.cxDBLookupComboBox1->setCurrentIndex(type);
    // Likewise setCurrentIndex does not emit activated; the type with data "1" is chosen as if by
    // the user.
    emit screen.cxDBLookupComboBox1->activated(type);
    screen.cxButton8Click();
    for (const PageImage& page : pages)
        screen.ImageEnMView1->pages().append(page);
    // Only the save itself is timed, after the pages are in the view.
    const double start = Seconds();
    screen.cxButton7Click();
    const double seconds = Seconds() - start;
    // The screen stores into the table named for the current year and month; the largest pdf there
    // is taken as this save's size.
    const QString table =
        QStringLiteral("zev_other_") + QDate::currentDate().toString(QStringLiteral("yyyy_MM"));
    pdfBytes = archive.Open("select max(length(pdf)) from " + table).rows.at(0).at(0).toInt();
    return seconds;
}

// Times the least work of a save: every page encoded once with libjpeg, then one prepared insert
// of a blob of pdfBytes bytes; connecting and clearing the table lie outside the timing.
double reference(const std::vector<PageImage>& pages, const QString& database, qint64 pdfBytes) {
    MYSQL* mysql = mysql_init(nullptr);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "tis620");
    if (!mysql_real_connect(mysql, qPrintable(env("QUORALIS_TEST_DB_PRIMARY_HOST")),
                            qPrintable(env("QUORALIS_TEST_DB_USER")),
                            qPrintable(env("QUORALIS_TEST_DB_PASSWORD")), qPrintable(database),
                            env("QUORALIS_TEST_DB_PRIMARY_PORT").toUInt(), nullptr, 0))
        qFatal("connect: %s", mysql_error(mysql));
    mysql_query(mysql,
                "create table if not exists raw_other (id int primary key, pdf longblob) engine=MyISAM");
    // Clearing keeps the insert with id 1 from hitting the key of an earlier run.
    mysql_query(mysql, "delete from raw_other");
    // Only the blob's size matters, so it is filled with 'x'.
    const QByteArray blob(pdfBytes, 'x');
    const double start = Seconds();
    size_t encoded = 0;
    for (const PageImage& page : pages)
        encoded += EncodeGreyJpeg(page.pixels);
    MYSQL_STMT* statement = mysql_stmt_init(mysql);
    const char sql[] = "insert into raw_other (id, pdf) values (1, ?)";
    unsigned long length = (unsigned long)blob.size();
    MYSQL_BIND bind = {};
    bind.buffer_type = MYSQL_TYPE_LONG_BLOB;
    bind.buffer = const_cast<char*>(blob.constData());
    bind.buffer_length = length;
    bind.length = &length;
    if (mysql_stmt_prepare(statement, sql, sizeof sql - 1) != 0 ||
        mysql_stmt_bind_param(statement, &bind) != 0 || mysql_stmt_execute(statement) != 0)
        qFatal("insert: %s", mysql_stmt_error(statement));
    const double seconds = Seconds() - start;
    mysql_stmt_close(statement);
    mysql_close(mysql);
    // Ends the run if the pages produced no JPEG bytes.
    if (encoded == 0)
        qFatal("nothing encoded");
    return seconds;
}

// Creates the database in tis620, loads the empty schema and the expected tables, then runs the
// schema check as the program does at start.
void createDatabase(const QString& database) {
    Connection admin(QStringLiteral("admin"), false);
    ConnectBenchServer(admin, QString());
    admin.Execute("create database " + database + " character set tis620");
    Connection archive(QStringLiteral("archive"), false);
    ConnectBenchServer(archive, database);
    ConnectionSchemaDatabase script(archive);
    RunSqlScript(script, EmptySchemaScript(QStringLiteral("4b4d9529148d8d9440d7e20c78287f69")));
    RunSqlScript(script, ExpectedTablesScript());
    RunSchemaCheck(script, [](const QString&) {});
}

void dropDatabase(const QString& database) {
    Connection admin(QStringLiteral("admin"), false);
    ConnectBenchServer(admin, QString());
    admin.Execute("drop database if exists " + database);
}

} // namespace

int main(int argc, char** argv) {
    // Called before the application starts, so the backup folder under the home path lies in the
    // private folder.
    UsePrivateHome();
    QApplication app(argc, argv);
    // Exit code 2 means no server was configured.
    if (env("QUORALIS_TEST_DB_PRIMARY_HOST").isEmpty()) {
        std::fprintf(stderr, "No server: run bench/other/run.sh, or set QUORALIS_TEST_DB_PRIMARY_* and "
                             "QUORALIS_TEST_DB_USER/PASSWORD\n");
        return 2;
    }
    ConfirmingMessages messages;
    SetDialogHandler(&messages);
    // The process id in the name keeps parallel runs apart.
    const QString database = QStringLiteral("qb_other_%1").arg(QCoreApplication::applicationPid());
    createDatabase(database);
    {
        Tzev_dsdm dm;
        zev_dsdm = &dm;
        ConnectBenchServer(*dm.zev_Connection, database);
        ConnectBenchServer(dm.zev_MyConnection, database);
        const std::vector<PageImage> pages = documentPages();
        // The screen's backup copies go under the private home.
        Tscanner_menu_other_f screen(nullptr, QDir::homePath() + QStringLiteral("/backup"));
        screen.show();
        // Start high so the first run's times replace them.
        double save = 1e9;
        double least = 1e9;
        qint64 pdfBytes = 0;
        for (int run = 0; run < kRuns; ++run) {
            // pdfBytes from this run's save sizes the blob of the reference that follows.
            save = std::min(save, screenSave(screen, pages, *dm.zev_Connection, pdfBytes));
            least = std::min(least, reference(pages, database, pdfBytes));
        }
        std::printf("general document save, %d A4 grey pages at 200 dpi, PDF %.1f MiB\n", kPages,
                    double(pdfBytes) / 1048576.0);
        std::printf("  through the screen:                   %8.3f s\n", save);
        std::printf("  pages encoded once + one blob insert: %8.3f s\n", least);
        std::printf("  ratio:                                %8.2f (target: within 1.5)\n", save / least);
        // Cleared before dm leaves the scope.
        zev_dsdm = nullptr;
    }
    // The screen and dm are gone by now, so the database can be dropped.
    dropDatabase(database);
    return 0;
}
