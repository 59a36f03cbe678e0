#include "admin/BackupMySql_u.h"
#include "admin/RestoreMySQL_u.h"
#include "platform/os/app_paths.h"
#include "platform/os/client_option_file.h"
#include "platform/os/run_process.h"
#include "tests/admin/backup_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/dump_tables.h"
#include "tests/support/foreign_archives.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const QByteArray SmallDump =
    "USE `elsewhere`;\nDROP TABLE IF EXISTS `t`;\nCREATE TABLE `t` (id INT, v VARCHAR(9));\n"
    "INSERT DELAYED INTO `t` VALUES (1,'\xca\xc7\xd1\x80');\n";

class RestoreScreenTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        ArchiveOnReplica();
        Dialogs().acceptMessages();
    }
    // A 7z archive of one dump, as the backup writes it.
    QString Archive(const QByteArray& dump, const QString& entry = "20240105_t.sql") {
        const QString sql = backupFolder.filePath(entry);
        writeFile(sql, dump);
        const QString path = backupFolder.filePath(entry + ".7z");
        WriteSevenZip(path, sql);
        QFile::remove(sql);
        return path;
    }
    void Check(const QString& file) {
        screen.BackupFileNameEdit->setText(file);
        screen.Button1->click();
    }
    QStringList TargetRows() { return Lines(*target, "select id, hex(v) from t"); }

    TRestoreMySQL_f screen;
};

TEST_F(RestoreScreenTest, ChecksThatFindNothingToRestore) {
    WriteForeignArchive(backupFolder.filePath("empty.7z"), {}, false);
    WriteForeignArchive(backupFolder.filePath("upper.ZIP"), {{"hoeohr.sql", SmallDump}}, true);
    struct Case {
        QString file;
        QStringList messages;
    };
    const Case cases[] = {
        {backupFolder.filePath("missing.7z"), {"Invalid backup file"}},
        {backupFolder.filePath("empty.7z"), {"No backup found"}},
        {backupFolder.filePath("upper.ZIP"), {}},
    };
    for (const Case& c : cases) {
        screen.cxButton3->setEnabled(true);
        Dialogs().clear();
        Check(c.file);
        EXPECT_EQ(Dialogs().texts(), c.messages) << c.file.toStdString();
        if (!c.messages.startsWith("Invalid backup file"))
            EXPECT_FALSE(screen.cxButton3->isEnabled()) << c.file.toStdString();
    }
    EXPECT_TRUE(Lines(*target, "show tables").isEmpty());
}

TEST_F(RestoreScreenTest, ZipBackupsRestoreOnlyTheirOwnDump) {
    writeFile(GetTempFolder() + "hoeohr.sql", "CREATE TABLE stale (id INT);\n");
    WriteForeignArchive(backupFolder.filePath("none.zip"), {{"other.sql", SmallDump}}, true);
    Dialogs().answer(mrYes);
    Check(backupFolder.filePath("none.zip"));
    EXPECT_EQ(Dialogs().texts().mid(1, 1), QStringList{"Error extract error file not found [hoeohr.sql]"});
    EXPECT_TRUE(Dialogs().texts().last().startsWith("Restore done."));
    EXPECT_TRUE(Lines(*target, "show tables").isEmpty());

    const QString dumpFile = backupFolder.filePath("dump.sql");
    const TestServer server = TestDatabaseServer();
    ClientOptionFile login(server.user, server.password, server.host, server.port);
    const ProcessEnd end =
        RunProcess(backupFolder.path(), "mariadb-dump",
                   {login.Argument(), "--default-character-set=tis620", database, "texts_innodb"},
                   {.outputFile = dumpFile, .captureErrors = true});
    ASSERT_TRUE(end.Succeeded()) << end.errorText.toStdString();
    WriteForeignArchive(backupFolder.filePath("b.zip"), {{"HOEOHR.SQL", readAll(dumpFile)}}, true);
    Dialogs().clear();
    Dialogs().answer(mrYes);
    Check(backupFolder.filePath("b.zip"));
    EXPECT_EQ(Dialogs().texts().last(), "Restore done.") << screen.cxmemo1->toPlainText().toStdString();
    EXPECT_EQ(TableFingerprints(*target, {"texts_innodb"}), TableFingerprints(*source, {"texts_innodb"}));
}

TEST_F(RestoreScreenTest, HostileEntriesLeaveNothingOutsideTheTemporaryFolder) {
    const QString outside = backupFolder.filePath("outside.sql");
    WriteForeignArchive(
        backupFolder.filePath("bad.7z"),
        {{"../up.sql", SmallDump}, {outside.toUtf8(), SmallDump}, {"link.sql", outside.toUtf8(), AE_IFLNK}},
        false);
    Check(backupFolder.filePath("bad.7z"));
    ASSERT_TRUE(screen.cxButton3->isEnabled());
    Dialogs().answer(mrYes);
    screen.cxButton3->click();
    const QString memo = screen.cxmemo1->toPlainText();
    EXPECT_TRUE(memo.contains("link.sql")) << memo.toStdString();
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(QDir(GetTempFolder()).filePath("../up.sql")));
    EXPECT_FALSE(QFileInfo::exists(GetTempFolder() + "link.sql"));
    EXPECT_TRUE(Dialogs().texts().last().startsWith("Restore done.\n"))
        << Dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(TargetRows(), QStringList{"1|CAC7D180"});
}

// A client first on PATH that records its arguments, input and option file.
class StubClientTest : public RestoreScreenTest {
protected:
    void SetUp() override {
        RestoreScreenTest::SetUp();
        savedPath = qgetenv("PATH");
        bin = backupFolder.filePath("bin");
        record = backupFolder.filePath("record");
        QDir().mkpath(bin);
        QDir().mkpath(record);
        writeFile(bin + "/mariadb",
                  "#!/bin/sh\nd='" + record.toUtf8() +
                      "'\nprintf '%s\\n' \"$@\" > \"$d/args\"\nopt=${1#--defaults-extra-file=}\n"
                      "cp \"$opt\" \"$d/options\"\nstat -c %a \"$opt\" > \"$d/mode\"\n"
                      "cat > \"$d/input\"\n"
                      "if [ -f \"$d/fail\" ]; then echo 'ERROR 1064 stub refused' >&2; exit 1; fi\n");
        QFile::setPermissions(bin + "/mariadb", QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", (bin + ":").toUtf8() + savedPath);
        dm->zev_Connection->Password = password;
        Connection& archive = *dm->zev_Connection;
        archive.Disconnect();
        target->Execute("CREATE USER IF NOT EXISTS '" + user + "'@'%' IDENTIFIED BY '" +
                        QString(password).replace("\\", "\\\\").replace("'", "\\'") + "'");
        target->Execute("GRANT ALL ON `" + restoreDatabase + "`.* TO '" + user + "'@'%'");
        archive.User = user;
        archive.Connect();
    }
    void TearDown() override {
        qputenv("PATH", savedPath);
        target->Execute("DROP USER IF EXISTS '" + user + "'@'%'");
        RestoreScreenTest::TearDown();
    }
    QString NativeRestore() {
        Check(Archive(SmallDump));
        Dialogs().answer(mrYes);
        screen.Button2->click();
        return screen.cxmemo1->toPlainText();
    }

    const QString password = QStringLiteral("p#1\"2\\3 'x'");
    const QString user = "stub" + QString::number(QCoreApplication::applicationPid());
    QByteArray savedPath;
    QString bin, record;
};

TEST_F(StubClientTest, TheClientGetsItsLoginOnlyFromThePrivateOptionFile) {
    const QString memo = NativeRestore();
    EXPECT_TRUE(memo.contains("file : restore_20240105_t.bat  ")) << memo.toStdString();
    EXPECT_FALSE(memo.contains("Error")) << memo.toStdString();
    EXPECT_EQ(Dialogs().texts().last(), "Restore done.");
    const QStringList args = QString::fromUtf8(readAll(record + "/args")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 7);
    EXPECT_TRUE(args[0].startsWith("--defaults-extra-file="));
    EXPECT_EQ(args.mid(1), (QStringList{"--sandbox", "--max_allowed_packet=1024M", "-f", "-v",
                                        "--default-character-set=tis620", "--database=" + restoreDatabase}));
    EXPECT_FALSE(args.join(' ').contains(password));
    const QString options = QString::fromUtf8(readAll(record + "/options"));
    EXPECT_TRUE(options.contains("password=\"p#1\\\"2\\\\3 'x'\"")) << options.toStdString();
    EXPECT_TRUE(options.contains("port=" + QString::number(TestDatabaseServer("replica").port)));
    EXPECT_EQ(readAll(record + "/mode"), "600\n");
    EXPECT_EQ(readAll(record + "/input"),
              "DROP TABLE IF EXISTS `t`;\nCREATE TABLE `t` (id INT, v VARCHAR(9));\n"
              "INSERT INTO `t` VALUES (1,'\xca\xc7\xd1\x80');\n");
    EXPECT_FALSE(QFile::exists(args[0].mid(22)));
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_*", "client-*"}, QDir::Files).isEmpty());
}

TEST_F(StubClientTest, AFailingOrMissingClientIsReported) {
    touch(record + "/fail");
    target->Execute("CREATE TABLE t (id INT, v VARCHAR(9))");
    target->Execute("INSERT INTO t VALUES (5,'old')");
    const QString memo = NativeRestore();
    EXPECT_TRUE(memo.contains("Error restore file : restore_20240105_t.bat  ERROR 1064 stub refused"))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains("ตาราง t คงไว้ตามเดิม")) << memo.toStdString();
    EXPECT_EQ(TargetRows(), QStringList{"5|6F6C64"});
    EXPECT_TRUE(Dialogs().texts().last().startsWith("Restore done.\n"));
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_*", "client-*"}, QDir::Files).isEmpty());

    qputenv("PATH", backupFolder.filePath("record").toUtf8());
    screen.cxmemo1->clear();
    Dialogs().answer(mrYes);
    screen.Button2->click();
    EXPECT_TRUE(
        screen.cxmemo1->toPlainText().contains("Error restore file : restore_20240105_t.bat  ไม่พบโปรแกรม"));
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_*", "client-*"}, QDir::Files).isEmpty());
}

TEST_F(BackupTest, ATableTheBackupUserMayNotReadIsNeitherArchivedNorLogged) {
    source->Execute("CREATE TABLE secret (id INT)");
    const QString reader = "reader" + QString::number(QCoreApplication::applicationPid());
    source->Execute("CREATE USER IF NOT EXISTS '" + reader + "'@'%' IDENTIFIED BY 'r'");
    for (const char* grant : {"SELECT ON `%1`.`parted`", "SELECT, INSERT, UPDATE ON `%1`.`serial`",
                              "SELECT, INSERT, UPDATE ON `%1`.`system_backup_log`", "INSERT ON `%1`.`secret`",
                              "LOCK TABLES ON `%1`.*"})
        source->Execute("GRANT " + QString::fromLatin1(grant).arg(database) + " TO '" + reader + "'@'%'");
    Connection& archive = *dm->zev_Connection;
    archive.Disconnect();
    archive.User = reader;
    archive.Password = "r";
    archive.Connect();
    TBackupMySql_f screen;
    screen.patchBackupFileName->setText(backupFolder.path());
    Dialogs().acceptMessages();
    screen.Button1->click();
    source->Execute("DROP USER '" + reader + "'@'%'");
    EXPECT_EQ(Dialogs().texts(), QStringList{"สำรองข้อมูลไม่ครบ ตารางที่สำรองไม่ได้: secret"});
    EXPECT_FALSE(QFile::exists(backupFolder.filePath("20240105_secret.7z")));
    EXPECT_TRUE(QFile::exists(backupFolder.filePath("20240105_parted.7z")));
    const QStringList logged = Lines(*source, "select backup_filename from system_backup_log");
    EXPECT_EQ(logged.size(), 3) << logged.join('\n').toStdString();
    EXPECT_FALSE(screen.Memo1->toPlainText().isEmpty());
}

} // namespace
