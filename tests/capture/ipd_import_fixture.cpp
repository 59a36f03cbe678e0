/*
 * Gives each test two new databases on the test server, an archive one holding the empty schema
 * and the expected tables and a hospital one holding the hospital tables, and points the three
 * connections of the data module at them. SetUp first opens the fixture's own two connections and
 * loads the schemas, then builds the data module and makes it the global zev_dsdm; TearDown
 * releases the module before dropping both databases. The other helpers add admissions and
 * categories, write multi-page grey page files into the inpatient work folder, and read a file
 * back as one grey level per page.
 */
#include "tests/capture/ipd_import_fixture.h"

#include "capture/ipd_batch_plan.h"
#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "platform/db/query.h"
#include "platform/imaging/tiff_page_file.h"
#include "tests/support/db_rows.h"
#include "tests/support/hospital_tables.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryFile>

namespace {

const QString AdminDigest = QStringLiteral("4b4d9529148d8d9440d7e20c78287f69");

void dropDatabase(Connection* c, const QString& name) {
    // Does nothing without a live connection, so the teardown also runs after a setup that failed
    // before connecting.
    if (c && c->Connected())
        c->Execute("DROP DATABASE IF EXISTS `" + name + "`");
}

void connectTo(Connection& c, const QString& database) {
    UseTestServer(c, database);
    c.Connect();
}

PageImage greyPage(int grey) {
    QImage pixels(48, 32, QImage::Format_Grayscale8);
    pixels.fill(QColor(grey, grey, grey));
    return PageImage{pixels, 200, 200};
}

} // namespace

void IpdImportTest::SetUp() {
    // The test's name may fill the whole identifier: the suffixes go on a shortened one.
    const QString base = TestDatabaseName().left(60);
    // Suffixes keep the two databases of one test apart.
    archiveDatabase = base + QStringLiteral("_a");
    hisDatabase = base + QStringLiteral("_h");
    RecreateTestDatabase(archiveDatabase);
    RecreateTestDatabase(hisDatabase);
    archive = std::make_unique<Connection>(QStringLiteral("check_archive"), false);
    connectTo(*archive, archiveDatabase);
    his = std::make_unique<Connection>(QStringLiteral("check_his"), false);
    connectTo(*his, hisDatabase);
    ConnectionSchemaDatabase script(*archive);
    RunSqlScript(script, EmptySchemaScript(AdminDigest));
    RunSqlScript(script, ExpectedTablesScript());
    CreateHospitalTables(*his);

    dm = std::make_unique<Tzev_dsdm>();
    zev_dsdm = dm.get();
    connectTo(*dm->zev_Connection, archiveDatabase);
    connectTo(dm->zev_MyConnection, archiveDatabase);
    connectTo(*dm->DSDBConnection, hisDatabase);
    CurrentUserName = QStringLiteral("staff1");
    backupRoot = TestHome() + QStringLiteral("/backup");
    QDir().mkpath(IpdWorkFolder());
}

void IpdImportTest::TearDown() {
    // The module goes first, so its connections close before the databases are dropped.
    dm.reset();
    CurrentUserName.clear();
    dropDatabase(archive.get(), archiveDatabase);
    dropDatabase(his.get(), hisDatabase);
}

void IpdImportTest::addAdmission(const TestAdmission& a) {
    Query q(his.get());
    q.SetSql(QStringLiteral(
        "insert into ipt (an, hn, regdate, dchdate, spclty) values (:an, :hn, :regdate, :dchdate, :spclty)"));
    q.SetParamValues(
        {a.an, a.hn, a.regdate, a.dchdate.isEmpty() ? DbValue::Null() : DbValue(a.dchdate), a.spclty});
    q.ExecSql();
    // insert ignore keeps the first patient row when two admissions share an hn.
    q.SetSql(
        QStringLiteral("insert ignore into patient (hn, pname, fname, lname, admit, hospital_department_id) "
                       "values (:hn, :pname, :fname, :lname, 'Y', 1)"));
    q.SetParamValues({a.hn, a.pname, a.fname, a.lname});
    q.ExecSql();
}

void IpdImportTest::addCategory(const QString& id, const QString& name) {
    Query q(archive.get());
    q.SetSql(QStringLiteral("insert into zev_ipd_category values (:id, :name)"));
    q.SetParamValues({id, name});
    q.ExecSql();
}

QByteArray IpdImportTest::addWaitingFile(const QString& entry, const QList<int>& greys) {
    return writePageFile(workFile(entry), greys);
}

QByteArray IpdImportTest::writePageFile(const QString& path, const QList<int>& greys) {
    // The first grey creates the file and each later one is inserted at its own index, giving one
    // page per grey in order.
    for (int i = 0; i < greys.size(); ++i) {
        if (i == 0)
            WritePageFile(path, greyPage(greys[i]));
        else
            InsertPageFilePage(path, i, greyPage(greys[i]));
    }
    // The bytes are returned so a test can compare them with the file after an import.
    return readAll(path);
}

QString IpdImportTest::workFile(const QString& entry) const {
    return QDir(IpdWorkFolder()).filePath(entry + QStringLiteral(".tif"));
}

QString IpdImportTest::backupFile(const QString& month, const QString& entry) const {
    // The backup path is the backup root, then ipd, the month folder and the entry's file name.
    return backupRoot + QStringLiteral("/ipd/") + month + '/' + entry + QStringLiteral(".tif");
}

bool IpdImportTest::waiting(const QString& entry) const { return QFile::exists(workFile(entry)); }

QStringList IpdImportTest::archiveRows(const QString& statement) { return RowTexts(*archive, statement); }

DbValue IpdImportTest::archiveValue(const QString& statement) { return FirstValue(*archive, statement); }

void IpdImportTest::archiveExecute(const QString& statement) { archive->Execute(statement); }

std::unique_ptr<Tsummary_file_ipd_f> IpdImportTest::openScreen(const QString& root) {
    auto screen = std::make_unique<Tsummary_file_ipd_f>(nullptr, root);
    // Called directly so the list is filled without waiting for the timer.
    screen->Timer1Timer();
    return screen;
}

QStringList IpdImportTest::entries(const Tsummary_file_ipd_f& screen) const {
    QStringList list;
    for (int i = 0; i < screen.ListBox1->count(); ++i)
        list.append(screen.ListBox1->item(i)->text());
    return list;
}

QList<int> PageGreys(const QString& path) {
    QList<int> greys;
    const int count = TiffPageCount(path);
    for (int i = 0; i < count; ++i) {
        const QImage page = ReadTiffPage(path, i).pixels.convertToFormat(QImage::Format_Grayscale8);
        // The centre pixel is rounded to the nearest ten, so 128 reads as 130.
        greys.append(qRound(page.pixelColor(page.width() / 2, page.height() / 2).red() / 10.0) * 10);
    }
    return greys;
}

QList<int> PageGreys(const QByteArray& bytes) {
    // On a file that cannot be opened the result is an empty list.
    QTemporaryFile file(TestHome() + QStringLiteral("/pages-XXXXXX.tif"));
    if (!file.open())
        return {};
    file.write(bytes);
    // Closed so the written bytes are on disk before the file is read by its path.
    file.close();
    return PageGreys(file.fileName());
}
