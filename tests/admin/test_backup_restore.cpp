/*
 * Runs the backup and restore screens end to end against the fixture's databases. Backups go to
 * the temporary folder and are checked by their archives, list rows, log rows and file
 * permissions. Restores read those archives into the replica database, by cxButton3 or by Button2,
 * and are checked by table fingerprints against the source. Timers started before a click fire
 * while the screen's run processes events, which is how the tests look at buttons, files and
 * closing mid-run.
 */
#include "admin/BackupMySql_u.h"
#include "admin/RestoreMySQL_u.h"
#include "admin/archive_session.h"
#include "platform/os/app_paths.h"
#include "platform/os/host_info.h"
#include "tests/admin/backup_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/dump_tables.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QTest>
#include <QTimer>

namespace {

// The date part is the day the fixture's clock returns.
QString ArchiveName(const QString& folder, const QString& table) {
    return folder + "/20240105_" + table + ".7z";
}

class BackupRestoreTest : public BackupTest {
protected:
    // Backs up every table through the screen; returns the messages shown.
    QStringList RunBackup() {
        TBackupMySql_f screen;
        screen.patchBackupFileName->setText(backupFolder.path());
        Dialogs().acceptMessages();
        Dialogs().clear();
        // The click returns when the backup has ended, so the list and the recorded messages are
        // complete here; column 6 of each list row holds the method.
        screen.Button1->click();
        listed = screen.ListView1->topLevelItemCount();
        methods.clear();
        for (int i = 0; i < listed; ++i)
            methods.append(screen.ListView1->topLevelItem(i)->text(6));
        return Dialogs().texts();
    }

    // Restores every archive of the backup folder through the restore screen; returns the memo.
    QString RestoreAll(QPushButton* TRestoreMySQL_f::*button) {
        TRestoreMySQL_f screen;
        Dialogs().acceptMessages();
        for (const QString& table : tables) {
            screen.BackupFileNameEdit->setText(ArchiveName(backupFolder.path(), table));
            screen.Button1->click();
            EXPECT_TRUE(screen.cxButton3->isEnabled()) << table.toStdString();
            // The yes answer is queued before the click because the restore asks for confirmation
            // during it.
            Dialogs().answer(mrYes);
            (screen.*button)->click();
        }
        return screen.cxmemo1->toPlainText();
    }

    int listed = 0;
    QStringList methods;
};

TEST_F(BackupRestoreTest, BackupArchivesEveryBaseTableAndLogsIt) {
    const QStringList messages = RunBackup();
    EXPECT_EQ(messages, QStringList{"สำรองข้อมูลเสร็จแล้ว"});
    QStringList all = tables;
    // Besides the dump tables, the two tables SetUp adds are archived too.
    all << "serial"
        << "system_backup_log";
    for (const QString& table : all)
        EXPECT_TRUE(QFile::exists(ArchiveName(backupFolder.path(), table))) << table.toStdString();
    EXPECT_EQ(FolderEntries(backupFolder.path()).size(), all.size());
    EXPECT_EQ(listed, all.size());
    EXPECT_EQ(methods, QStringList(all.size(), "Copy"));
    const QStringList log = Lines(*source, "select backup_filename, backup_computer from system_backup_log");
    EXPECT_EQ(log.size(), all.size());
    EXPECT_TRUE(
        log.contains(ArchiveName(backupFolder.path(), "parted") + "|" + GetComputerNameText() + " [admin]"))
        << log.join('\n').toStdString();
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"*.sql"}, QDir::Files).isEmpty());

    // A second run into the same folder leaves the file count unchanged and adds a second set of
    // log rows.
    RunBackup();
    EXPECT_EQ(FolderEntries(backupFolder.path()).size(), all.size());
    EXPECT_EQ(Lines(*source, "select count(*) from system_backup_log"),
              QStringList{QString::number(2 * all.size())});
}

TEST_F(BackupRestoreTest, ArchivesDumpsAndTheFoldersMadeForThemArePrivate) {
    const QString made = backupFolder.filePath("made");
    const QString open = backupFolder.filePath("open");
    // made/deeper does not exist and is created by the backup, while open already exists with mode
    // 755.
    QDir().mkpath(open);
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    TBackupMySql_f screen;
    Dialogs().acceptMessages();
    screen.show();
    EXPECT_EQ(StatMode(BackupBrowseFolder()), "700");
    QStringList dumpModes;
    QTimer watch;
    // Samples the modes of the .sql dumps in the temp folder each time the run lets events
    // through.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (const QString& dump : QDir(GetTempFolder()).entryList({"*.sql"}, QDir::Files))
            dumpModes.append(StatMode(GetTempFolder() + dump));
    });
    watch.start(0);
    for (const QString& folder : {made + "/deeper", open}) {
        screen.patchBackupFileName->clear();
        QTest::keyClicks(screen.patchBackupFileName, folder);
        QTest::mouseClick(screen.Button1, Qt::LeftButton);
        const QStringList archives = QDir(folder).entryList({"*.7z"}, QDir::Files);
        // The two extra archives are serial and system_backup_log.
        EXPECT_EQ(archives.size(), tables.size() + 2) << folder.toStdString();
        for (const QString& archive : archives)
            EXPECT_EQ(StatMode(folder + "/" + archive), "600") << archive.toStdString();
    }
    watch.stop();
    EXPECT_FALSE(dumpModes.isEmpty());
    EXPECT_EQ(dumpModes.count("600"), dumpModes.size()) << dumpModes.join(' ').toStdString();
    EXPECT_EQ(StatMode(made), "700");
    EXPECT_EQ(StatMode(made + "/deeper"), "700");
    // A folder that existed keeps its own mode; only folders the backup makes are 700.
    EXPECT_EQ(StatMode(open), "755");
}

TEST_F(BackupRestoreTest, CloseAndTheToolButtonsAreDisabledWhileABackupRuns) {
    TBackupMySql_f screen;
    screen.patchBackupFileName->setText(backupFolder.path());
    Dialogs().acceptMessages();
    // An administrator, so cxButton1 would open a screen if it accepted the click.
    CurrentUserTypeId = "1";
    screen.show();
    const QList<QPushButton*> buttons = {screen.Button2, screen.cxButton1, screen.cxButton2};
    QList<bool> enabledMeanwhile;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Samples once: the three buttons are read and clicked on the first tick, and later ticks
        // do nothing.
        if (!enabledMeanwhile.isEmpty())
            return;
        for (QPushButton* button : buttons) {
            enabledMeanwhile.append(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    watch.start(0);
    QTest::mouseClick(screen.Button1, Qt::LeftButton);
    watch.stop();
    EXPECT_EQ(enabledMeanwhile, QList<bool>(3, false));
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(Dialogs().texts(), QStringList{"สำรองข้อมูลเสร็จแล้ว"});
    for (QPushButton* button : buttons)
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(screen.Button1->isEnabled());
}

TEST_F(BackupRestoreTest, EscAndCloseWaitForTheEndOfABackupOrARestore) {
    // Presses Esc, then closes the window, at the first pending messages of the run.
    const auto refusedDuringTheRun = [](QDialog& screen, const std::function<void()>& run) {
        QList<bool> shownAfter;
        QTimer::singleShot(0, [&] {
            QTest::keyClick(&screen, Qt::Key_Escape);
            shownAfter.append(screen.isVisible());
            screen.close();
            shownAfter.append(screen.isVisible());
        });
        run();
        return shownAfter;
    };
    TBackupMySql_f backup;
    backup.patchBackupFileName->setText(backupFolder.path());
    Dialogs().acceptMessages();
    backup.show();
    EXPECT_EQ(refusedDuringTheRun(backup, [&] { QTest::mouseClick(backup.Button1, Qt::LeftButton); }),
              (QList<bool>{true, true}));
    EXPECT_EQ(Dialogs().texts(), QStringList{"สำรองข้อมูลเสร็จแล้ว"});
    EXPECT_TRUE(backup.isVisible());
    // Once the run has ended, Esc closes the screen.
    QTest::keyClick(&backup, Qt::Key_Escape);
    EXPECT_FALSE(backup.isVisible());

    ArchiveOnReplica();
    TRestoreMySQL_f restore;
    restore.show();
    restore.BackupFileNameEdit->setText(ArchiveName(backupFolder.path(), "parted"));
    QTest::mouseClick(restore.Button1, Qt::LeftButton);
    // The messages from loading the archive are cleared, so the last one read afterwards is the
    // restore's.
    Dialogs().clear();
    Dialogs().answer(mrYes);
    EXPECT_EQ(refusedDuringTheRun(restore, [&] { QTest::mouseClick(restore.cxButton3, Qt::LeftButton); }),
              (QList<bool>{true, true}));
    EXPECT_EQ(Dialogs().texts().last(), "Restore done.");
    EXPECT_EQ(TableFingerprints(*target, {"parted"}), TableFingerprints(*source, {"parted"}));
    EXPECT_TRUE(restore.isVisible());
    restore.close();
    EXPECT_FALSE(restore.isVisible());
}

TEST_F(BackupRestoreTest, AZeroInAnAutoIncrementColumnComesBackOnBothRoads) {
    source->Execute("CREATE TABLE counted (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(9)) ENGINE=InnoDB");
    // NO_AUTO_VALUE_ON_ZERO for this session lets the insert keep id 0; without it MySQL would
    // give that row the next auto-increment value.
    source->Execute("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO')");
    source->Execute("INSERT INTO counted VALUES (0, 'zero'), (1, 'one'), (5, 'five')");
    tables = QStringList{"counted"};
    ASSERT_EQ(RunBackup(), QStringList{"สำรองข้อมูลเสร็จแล้ว"});
    // Read through the mariadb client so both sides are compared the way the client prints them,
    // tab-separated.
    const QStringList expected = ClientLines("primary", database, "SELECT id, v FROM counted ORDER BY id");
    ASSERT_EQ(expected.first(), "0\tzero");
    ArchiveOnReplica();
    for (QPushButton* TRestoreMySQL_f::*button : {&TRestoreMySQL_f::cxButton3, &TRestoreMySQL_f::Button2}) {
        // Dropped before each road so the second restore does not start from the first one's
        // table.
        target->Execute("DROP TABLE IF EXISTS counted");
        const QString memo = RestoreAll(button);
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SELECT id, v FROM counted ORDER BY id"), expected)
            << memo.toStdString();
        EXPECT_EQ(TableFingerprints(*target, tables), TableFingerprints(*source, tables));
    }
}

TEST_F(BackupRestoreTest, ACopySetAsideByARestoreIsNoTableOfTheArchive) {
    source->Execute("CREATE TABLE _kept1_parted LIKE parted");
    source->Execute("CREATE TABLE _kept2_parted LIKE parted");
    // Tables named _kept<n>_<table> are left out of the backup and listed in the message after the
    // done text.
    ASSERT_EQ(RunBackup(), QStringList{"สำรองข้อมูลเสร็จแล้ว\nไม่ได้สำรองสำเนาตารางที่พักไว้ระหว่างนำข้อมูลเข้า: "
                                       "_kept1_parted, _kept2_parted"});
    EXPECT_TRUE(QFile::exists(ArchiveName(backupFolder.path(), "parted")));
    EXPECT_FALSE(FolderEntries(backupFolder.path()).join('\n').contains("_kept"));
    EXPECT_EQ(Lines(*source, "select count(*) from system_backup_log where backup_filename like '%kept%'"),
              QStringList{"0"});
}

TEST_F(BackupRestoreTest, BothRoadsRestoreTheTablesAsTheyWere) {
    ASSERT_EQ(RunBackup(), QStringList{"สำรองข้อมูลเสร็จแล้ว"});
    const QStringList expected = TableFingerprints(*source, tables);
    ArchiveOnReplica();
    const QString memo = RestoreAll(&TRestoreMySQL_f::cxButton3);
    EXPECT_EQ(TableFingerprints(*target, tables), expected) << memo.toStdString();
    EXPECT_TRUE(Dialogs().texts().endsWith("Restore done.")) << Dialogs().texts().join('\n').toStdString();

    // Dropping the restored tables makes the second road build them again rather than find them in
    // place.
    for (const QString& table : tables)
        target->Execute("DROP TABLE " + QString::fromUtf8(target->QuoteIdentifier(table)));
    Dialogs().clear();
    const QString native = RestoreAll(&TRestoreMySQL_f::Button2);
    EXPECT_EQ(TableFingerprints(*target, tables), expected) << native.toStdString();
    EXPECT_TRUE(native.contains("file : restore_parted.bat  "));
    EXPECT_FALSE(native.contains("Error"));
    EXPECT_EQ(Dialogs().texts().count("Restore done."), tables.size());
    // Neither road leaves restore scripts or client files in the temp folder.
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_*", "client-*"}, QDir::Files).isEmpty());
}

} // namespace
