/*
 * Checks that the IPD import refuses entries it cannot file and leaves each of them waiting with
 * its bytes unchanged. The refused entries are ones with no admission, no discharge date, an
 * unknown or empty category suffix, or no code. Each test sets up admissions and waiting files
 * through the IpdImportTest fixture, opens the screen and clicks cxButton1 to import. It then
 * compares the recorded dialog texts, the archive rows and the work folder. Further cases cover an
 * empty backup setting, a backup folder that cannot be made, and a database trigger that rejects
 * the document row.
 */
#include "capture/ipd_entry_name.h"
#include "tests/capture/ipd_import_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/test_files.h"

#include <QDir>

namespace {

const QString NotFound = QStringLiteral("ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !");

// One refused entry: its waiting name, the exact text of the message box the import raises for it,
// and the reason the closing summary puts in parentheses after "not filed, still waiting".
struct RefusalCase {
    const char* entry;
    const char* message;
    const char* reason; // as the result list gives it
};

// Every test here starts with two known categories, so the category part of an entry decides
// whether it passes the type check.
class IpdImportRefusal : public IpdImportTest {
protected:
    void SetUp() override {
        IpdImportTest::SetUp();
        // Only the codes 00 and 01 exist, so a suffix such as x01 names a known category while x07
        // or x09 does not.
        addCategory(QStringLiteral("00"), QStringLiteral("ทั่วไป"));
        addCategory(QStringLiteral("01"), QStringLiteral("ใบสั่งยา"));
    }
};

// Each refused entry waits beside one that is filed; the shown entry (the first) has a known category.
TEST_F(IpdImportRefusal, EveryEntryIsCheckedAndARefusedOneStaysWaiting) {
    // This admission has no discharge date, so its entry gets the same message as 659999999, which
    // has no admission at all.
    addAdmission({QStringLiteral("650000002"), QStringLiteral("2002"), QString()});
    // This admission is discharged in May 2024, so its entries get past the lookup and are refused
    // at the category check instead, with "invalid type !".
    addAdmission({QStringLiteral("650000003"), QStringLiteral("2003"), QStringLiteral("2024-05-01")});
    // Bare "nobarcode" is reported by its own name as both message and reason, while the
    // timestamped nobarcode entry is looked up and gets the not-found message.
    const RefusalCase cases[] = {
        {"659999999", "659999999 : ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !", "ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !"},
        {"650000002x01", "650000002x01 : ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !", "ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !"},
        {"650000003x07", "650000003x07 : invalid type !", "invalid type !"},
        {"650000003x", "650000003x : invalid type !", "invalid type !"},
        {"nobarcode", "nobarcode", "nobarcode"},
        {"nobarcode_05032024_143007", "nobarcode_05032024_143007 : ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !",
         "ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !"},
    };
    // Message boxes are answered by the recorder, so the click on cxButton1 returns instead of
    // waiting on a box.
    Dialogs().acceptMessages();
    // n numbers the entry that files alongside the refused one, so each pass uses a new AN and HN.
    // Pass 1 uses 600000001 and 1001, pass 2 uses 600000002 and 1002, and so on.
    int n = 0;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromUtf8(c.entry);
        const QString good = QStringLiteral("60000000%1").arg(++n);
        addAdmission({good, QStringLiteral("100%1").arg(n), QStringLiteral("2024-03-10")});
        // The good and refused files get different greys (20 and 80), so their bytes differ and a
        // swap between them would show.
        addWaitingFile(good, {20});
        // The refused entry's bytes are kept, so the check after the import can require the file
        // to be byte-for-byte unchanged.
        const QByteArray refused = addWaitingFile(entry, {80});
        // The visit count before the click lets the check below require exactly one new visit, the
        // good entry's.
        const qint64 visitsBefore =
            archiveValue(QStringLiteral("select count(*) from zev_visit_ipd")).toInt();

        auto screen = openScreen();
        // Dialogs are cleared after the screen opens, so only the import's own dialogs are
        // compared.
        Dialogs().clear();
        screen->cxButton1->click();

        // The expected order is the refused entry's box, then two "done." boxes, then the summary.
        // The summary's lines are joined with \r and place the good entry in zev_ipd_2024_03, from
        // its 2024-03-10 discharge, and the refused entry with its reason.
        EXPECT_EQ(
            Dialogs().texts(),
            (QStringList{QString::fromUtf8(c.message), QStringLiteral("done."), QStringLiteral("done."),
                         QStringLiteral("ผลการนำเข้า :\r") + good + " : จัดเก็บใน zev_ipd_2024_03\r" + entry +
                             " : not filed, still waiting (" + QString::fromUtf8(c.reason) + ")"}));
        EXPECT_TRUE(waiting(entry));
        EXPECT_EQ(readAll(workFile(entry)), refused);
        EXPECT_FALSE(waiting(good));
        // Only the refused entry stays listed, because the good one was filed away.
        EXPECT_EQ(entries(*screen), QStringList{entry});
        EXPECT_EQ(archiveValue(QStringLiteral("select count(*) from zev_visit_ipd")).toInt(),
                  visitsBefore + 1);
        // IpdEntryAn takes the AN part of the entry name; no visit row may exist for it.
        EXPECT_EQ(
            archiveValue("select count(*) from zev_visit_ipd where an = '" + IpdEntryAn(entry) + "'").toInt(),
            0);
        // The refused file is removed, so the next pass starts with only its own refused entry
        // waiting.
        QFile::remove(workFile(entry));
    }
    // Nothing was filed into a table or folder without a year or month.
    const QStringList tables = archiveRows(
        QStringLiteral("select table_name from information_schema.tables where table_schema = database() "
                       "and table_name like 'zev_ipd%' order by table_name"));
    // Only the March 2024 table and the category table exist, so none of the refused entries
    // created a table of its own.
    EXPECT_EQ(tables, (QStringList{QStringLiteral("zev_ipd_2024_03"), QStringLiteral("zev_ipd_category")}));
    // The backup tree likewise holds only the one month folder, 2024_03.
    EXPECT_EQ(QDir(backupRoot + "/ipd").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("2024_03")});
}

// An unset backup root stops the import with one message before any serial number, patient, visit
// or file is touched.
TEST_F(IpdImportRefusal, EmptyBackupSettingRefusesBeforeAnyRow) {
    addAdmission({QStringLiteral("660000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
    // One patient row exists beforehand, so a count still at 1 afterwards shows that no patient
    // was added.
    archiveExecute(QStringLiteral("insert into zev_patient (patient_id, hn) values (7, '0007')"));
    addWaitingFile(QStringLiteral("660000001"), {20});
    // The serial table is snapshotted, so the check can show that no number was taken from it.
    const QStringList serial = archiveRows(QStringLiteral("select * from serial order by name"));
    // A root of spaces only is refused the same way as an empty one.
    for (const QString& root : {QString(), QStringLiteral("  ")}) {
        auto screen = openScreen(root);
        Dialogs().clear();
        Dialogs().acceptMessages();
        screen->cxButton1->click();
        EXPECT_EQ(Dialogs().texts(), QStringList{QStringLiteral("ยังไม่ได้กำหนด โฟรเดอร์ Backup !")});
        EXPECT_EQ(archiveRows(QStringLiteral("select * from serial order by name")), serial);
        EXPECT_EQ(archiveValue(QStringLiteral("select count(*) from zev_patient")).toInt(), 1);
        EXPECT_EQ(archiveValue(QStringLiteral("select count(*) from zev_visit_ipd")).toInt(), 0);
        EXPECT_TRUE(waiting(QStringLiteral("660000001")));
    }
}

// The shown entry 660000001x09 carries the unknown category 09. The import stops at it with a
// single box and files nothing, including 660000002x01, whose category 01 is known.
TEST_F(IpdImportRefusal, ShownEntryWithoutKnownCategoryStopsTheImport) {
    addAdmission({QStringLiteral("660000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
    addAdmission({QStringLiteral("660000002"), QStringLiteral("1002"), QStringLiteral("2024-03-10")});
    addWaitingFile(QStringLiteral("660000001x09"), {20});
    addWaitingFile(QStringLiteral("660000002x01"), {20});
    Dialogs().acceptMessages();
    auto screen = openScreen();
    // The screen opens on the first entry, whose AN fills the visit field.
    EXPECT_EQ(screen->visit->text(), QStringLiteral("660000001"));
    Dialogs().clear();
    screen->cxButton1->click();
    EXPECT_EQ(Dialogs().texts(), QStringList{QStringLiteral("invalid type !")});
    EXPECT_EQ(archiveValue(QStringLiteral("select count(*) from zev_visit_ipd")).toInt(), 0);
    EXPECT_TRUE(waiting(QStringLiteral("660000001x09")));
    EXPECT_TRUE(waiting(QStringLiteral("660000002x01")));
    EXPECT_EQ(entries(*screen).size(), 2);
}

// The rows are written but the backup folder cannot be made: the import ends in the error box and the
// file stays waiting, with no half-written copy anywhere.
TEST_F(IpdImportRefusal, FailedBackupCopyLeavesTheFileWaiting) {
    addAdmission({QStringLiteral("660000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
    // The two pages are kept as bytes, so the unchanged file can be compared after the failed
    // copy.
    const QByteArray bytes = addWaitingFile(QStringLiteral("660000001"), {20, 80});
    // A plain file is written where the backup folder should be, so the folder cannot be created.
    QFile blocker(backupRoot);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the backup folder should be
    blocker.close();
    Dialogs().acceptMessages();
    auto screen = openScreen();
    Dialogs().clear();
    screen->cxButton1->click();

    // The import must end with an error box as its last dialog.
    ASSERT_FALSE(Dialogs().requests().isEmpty());
    EXPECT_EQ(Dialogs().requests().last().kind, DialogKind::ErrorBox);
    EXPECT_EQ(readAll(workFile(QStringLiteral("660000001"))), bytes);
    // Hidden files are listed too, so a leftover partial copy in the work folder would fail this
    // check.
    EXPECT_EQ(QDir(IpdWorkFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("660000001.tif")});
    EXPECT_EQ(entries(*screen), QStringList{QStringLiteral("660000001")});
    // The document row was written before the copy failed, which is why the month table holds one
    // row.
    EXPECT_EQ(archiveValue(QStringLiteral("select count(*) from zev_ipd_2024_03")).toInt(), 1);
    // The import button is enabled again, so the import can be retried.
    EXPECT_TRUE(screen->cxButton1->isEnabled());
}

// The server refuses the document row: the patient and visit rows this file's import inserted go
// again, a row that was there before stays, the file waits, and the summary names it with the error.
TEST_F(IpdImportRefusal, RefusedDocumentRowTakesBackTheRowsOfItsFile) {
    addAdmission({QStringLiteral("660000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
    addWaitingFile(QStringLiteral("660000001"), {20});
    Dialogs().acceptMessages();
    // A first, clean import creates zev_ipd_2024_03, so the trigger below has a table to attach
    // to.
    openScreen()->cxButton1->click();
    ASSERT_EQ(archiveValue(QStringLiteral("select count(*) from zev_ipd_2024_03")).toInt(), 1);
    // From here on every insert into the month table fails with the message "documents refused".
    archiveExecute(QStringLiteral("create trigger refuse_documents before insert on zev_ipd_2024_03 for each "
                                  "row signal sqlstate '45000' set message_text = 'documents refused'"));
    // Patient 50 with HN 1003 exists before the second case, so that case checks that an existing
    // row survives the rollback.
    archiveExecute(
        QStringLiteral("insert into zev_patient (patient_id, hn, pname) values (50, '1003', 'x')"));
    // The patient and visit snapshots are compared after each refused import, which must leave
    // them exactly as they were.
    const QStringList before =
        archiveRows(QStringLiteral("select patient_id, hn from zev_patient order by 1"));
    const QStringList visitsBefore =
        archiveRows(QStringLiteral("select visit_ipd_id, an from zev_visit_ipd"));

    struct Case {
        const char* an;
        const char* hn; // 1003 has a patient row already
    } cases[] = {{"660000002", "1002"}, {"660000003", "1003"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.an);
        const QString an = QString::fromLatin1(c.an);
        // A March discharge sends the entry to the month table that carries the trigger.
        addAdmission({an, QString::fromLatin1(c.hn), QStringLiteral("2024-03-12")});
        const QByteArray bytes = addWaitingFile(an, {80});
        auto screen = openScreen();
        Dialogs().clear();
        screen->cxButton1->click();

        // The summary is the only dialog shown; no separate error box appears.
        ASSERT_EQ(Dialogs().texts().size(), 1);
        const QString summary = Dialogs().texts().first();
        // The summary line begins with the AN, the still-waiting phrase and then the file name,
        // followed by the server's error text.
        EXPECT_TRUE(summary.startsWith(QStringLiteral("ผลการนำเข้า :\r") + an + " : นำเข้าไม่ได้ ยังรอนำเข้า (" +
                                       an + ".tif : "))
            << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("documents refused"))) << summary.toStdString();
        EXPECT_EQ(archiveRows(QStringLiteral("select patient_id, hn from zev_patient order by 1")), before);
        EXPECT_EQ(archiveRows(QStringLiteral("select visit_ipd_id, an from zev_visit_ipd")), visitsBefore);
        // The month table still holds only the single row from the first import.
        EXPECT_EQ(archiveValue(QStringLiteral("select count(*) from zev_ipd_2024_03")).toInt(), 1);
        EXPECT_EQ(readAll(workFile(an)), bytes);
        EXPECT_EQ(entries(*screen), QStringList{an});
        // The file is removed, so the next case lists only its own entry.
        QFile::remove(workFile(an));
    }
}

} // namespace
