/*
 * Holds, from the test's own session, one of the three server locks that guard an entry's patient,
 * visit or document row. It then imports with a one-second lock wait. The held entry must keep its
 * file waiting and its rows unwritten, with no duplicate question, and it is reported by a message
 * naming the file, the rows and the GET_LOCK call. The next entry is still filed.
 */
#include "capture/ipd_row_locks.h"
#include "platform/db/server_lock.h"
#include "tests/capture/ipd_import_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_files.h"

#include <QTest>

namespace {

using LockName = QString (*)(const QString& database, const IpdRowKey& key);

// lock builds the lock name from the database and the entry's row key; rows is the text the
// message uses for what that lock guards.
struct HeldLockCase {
    const char* name;
    LockName lock;
    const char* rows; // what the message says the lock guards
};

class IpdImportLocks : public IpdImportTest {};

// Another session holds one lock of an entry's rows past the wait: that entry is left as it was, its
// rows unwritten (also the patient's, whose lock comes first), its file waiting, with a message naming the
// file and the lock; the next entry is filed.
TEST_F(IpdImportLocks, ALockHeldElsewhereLeavesTheEntryWaitingAndTheImportGoesOn) {
    // Cases run patient, visit, then document, following the order in which the import takes the
    // locks.
    const HeldLockCase cases[] = {
        {"patient", IpdPatientLockName, "zev_patient HN 4001"},
        {"visit", IpdVisitLockName, "zev_visit_ipd HN 4001 AN 690000009 ประเภท 01"},
        {"document", IpdDocumentLockName, "zev_ipd_2024_03 AN 690000009 ประเภท 01"},
    };
    addCategory(QStringLiteral("01"), QStringLiteral("ใบสั่งยา"));
    addAdmission({QStringLiteral("690000009"), QStringLiteral("4001"), QStringLiteral("2024-03-10")});
    // A stored patient row with old names lets the test see that the held entry never updates it.
    archiveExecute(QStringLiteral("insert into zev_patient (patient_id, hn, pname, fname, lname) "
                                  "values (77, '4001', 'old', 'old', 'old')"));
    // Key of the held entry: HN, AN, category, discharge date and monthly table.
    const IpdRowKey key{QStringLiteral("4001"), QStringLiteral("690000009"), QStringLiteral("01"),
                        QStringLiteral("2024-03-10"), QStringLiteral("zev_ipd_2024_03")};
    const QString held = QStringLiteral("690000009x01");
    Dialogs().acceptMessages();
    int n = 0;
    for (const HeldLockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Case n adds a fresh entry 69000000nx01 with HN 400(5+n); for example case 0 gives AN
        // 690000000 and HN 4005.
        const QString next = QStringLiteral("69000000%1x01").arg(n);
        addAdmission({next.left(9), QStringLiteral("400%1").arg(5 + n++), QStringLiteral("2024-03-10")});
        const QByteArray pages = addWaitingFile(held, {20, 80});
        addWaitingFile(next, {140});
        const QString lockName = c.lock(archiveDatabase, key);
        const ServerLock other(*archive, lockName, 0);
        ASSERT_TRUE(other.held());

        auto screen = openScreen();
        // A one-second wait keeps the test short, and the message shows it as the second GET_LOCK
        // argument.
        screen->lockWaitSeconds = 1;
        Dialogs().clear();
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);

        const QString message = QStringLiteral("ไฟล์ ") + held +
                                QStringLiteral(".tif ยังรอนำเข้า : เครื่องอื่นกำลังบันทึก ") +
                                QString::fromUtf8(c.rows) + QStringLiteral(" อยู่\nGET_LOCK('") + lockName +
                                QStringLiteral("', 1) ไม่ได้รับภายในเวลา");
        // The lock message comes first, then one "done." per filed step. The summary lists the
        // filed entry before the held one, whose line repeats the message.
        EXPECT_EQ(Dialogs().texts(),
                  (QStringList{message, QStringLiteral("done."), QStringLiteral("done."),
                               QStringLiteral("ผลการนำเข้า :\r") + next + " : จัดเก็บใน zev_ipd_2024_03\r" +
                                   held + " : " + message}));
        EXPECT_TRUE(Modals().opened().isEmpty());
        // The held file stays in the work folder with its bytes unchanged.
        EXPECT_EQ(readAll(workFile(held)), pages);
        EXPECT_FALSE(waiting(next));
        EXPECT_EQ(entries(*screen), QStringList{held});
        // The held entry's rows are read through a separate client: the patient is still 77 with
        // "old" names, and it has no visit.
        EXPECT_EQ(ClientRows("primary", archiveDatabase,
                             "select patient_id, fname from zev_patient where hn = '4001'"),
                  QStringList{"77|old"});
        EXPECT_EQ(ClientRows("primary", archiveDatabase,
                             "select count(*) from zev_visit_ipd where an = '690000009'"),
                  QStringList{"0"});
        EXPECT_EQ(ClientRows("primary", archiveDatabase, "select an from zev_ipd_2024_03 order by an"),
                  QStringList{next.left(9)});
        // Clears the document rows so only the next case's new entry is stored.
        archiveExecute("delete from zev_ipd_2024_03");
    }
}

} // namespace
