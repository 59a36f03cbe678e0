/*
 * Drives the IPD import screen from waiting scanned files through to the archive. A file named by
 * AN, with an optional xNN category, is filed as a zev_patient row, a zev_visit_ipd row and a
 * document row in the zev_ipd_YYYY_MM table of its discharge month. It is then copied to a
 * per-month backup folder and removed from the work folder. Other tests check that a second import
 * of the same admission keeps one visit, which patient and admission fields show for a selected
 * entry, and the two thumbnail layout buttons.
 */
#include "platform/imaging/multi_page_view.h"
#include "tests/capture/ipd_import_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"

#include <QDir>

namespace {

// The monthly table as the import must create it, typed from the archive's table definition.
const QString ReferenceTable = QStringLiteral(
    "CREATE TABLE `reference_ipd` (  `year_month_id` int(11) NOT NULL,  `year_en` varchar(4) DEFAULT NULL,  "
    "`month` varchar(2) DEFAULT NULL,  `hn` varchar(12) DEFAULT NULL,  `an` varchar(25) DEFAULT NULL,  "
    "`category_id` varchar(5) DEFAULT NULL,  `spclty` varchar(2) DEFAULT NULL,  `count_page` int(5) DEFAULT "
    "NULL,  `image` longblob,  `pdf` longblob,  PRIMARY KEY (`year_month_id`),  KEY `an` (`an`, "
    "`category_id`),  KEY `hn` (`hn`) ) ENGINE=MyISAM DEFAULT CHARSET=tis620 ");

// Fixture with a helper that compares table definitions independently of table names.
class IpdImportFlow : public IpdImportTest {
protected:
    // SHOW CREATE TABLE returns the statement in its second column. Every occurrence of the table
    // name becomes "T", so zev_ipd_2024_03 and reference_ipd compare equal when only their names
    // differ.
    QString showCreate(const QString& table) {
        QString text = archive->Open("show create table `" + table + "`").rows.front().at(1).toString();
        return text.replace(table, QStringLiteral("T"));
    }
};

// Entries are listed in name order but imported from the last one up. Ids therefore run in reverse
// list order: 660000003 gets patient 1 and visit 1.
TEST_F(IpdImportFlow, FilesEveryEntryFromTheLastIntoItsMonth) {
    addCategory(QStringLiteral("00"), QStringLiteral("ทั่วไป"));
    addCategory(QStringLiteral("01"), QStringLiteral("ใบสั่งยา"));
    addCategory(QStringLiteral("02"), QStringLiteral("ปรอท"));
    // With only AN, HN and dchdate, the admission gets the fixture's default patient and spclty,
    // as the expected rows show: นาย สมชาย ใจดี and spclty 01.
    addAdmission({QStringLiteral("660000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
    // The fourth field is the spclty, stored as 02 in its visit and document rows.
    addAdmission({QStringLiteral("660000002"), QStringLiteral("1002"), QStringLiteral("2024-03-20"),
                  QStringLiteral("02"), QStringLiteral("นาง"), QStringLiteral("สมศรี"),
                  QStringLiteral("มีสุข")});
    addAdmission({QStringLiteral("660000003"), QStringLiteral("1001"), QStringLiteral("2024-04-05")});
    // Each number is the grey level of one page, so this file has two pages. A file named without
    // a category is filed under 00.
    const QByteArray a = addWaitingFile(QStringLiteral("660000001"), {20, 80});
    const QByteArray b = addWaitingFile(QStringLiteral("660000002x01"), {140});
    const QByteArray c = addWaitingFile(QStringLiteral("660000003x02"), {200, 230, 50});
    Dialogs().acceptMessages();

    auto screen = openScreen();
    EXPECT_EQ(entries(*screen), (QStringList{QStringLiteral("660000001"), QStringLiteral("660000002x01"),
                                             QStringLiteral("660000003x02")}));
    // On opening, the screen shows the pages of the first entry, which has two.
    EXPECT_EQ(screen->ImageEnMView1->pages().count(), 2);
    screen->cxButton1->click();

    // The last entry first: its patient, visit and document take the first numbers.
    EXPECT_EQ(archiveRows(QStringLiteral("select patient_id, hn, pname, fname, lname from zev_patient "
                                         "order by patient_id")),
              (QStringList{QStringLiteral("1|1001|นาย|สมชาย|ใจดี"), QStringLiteral("2|1002|นาง|สมศรี|มีสุข")}));
    // year and month come from the discharge date. regdate and staff are the same for every row.
    EXPECT_EQ(
        archiveRows(QStringLiteral("select visit_ipd_id, an, hn, spclty, category_id, regdate, dchdate, "
                                   "staff, year, month from zev_visit_ipd order by visit_ipd_id")),
        (QStringList{QStringLiteral("1|660000003|1001|01|02|2024-01-02|2024-04-05|staff1|2024|04"),
                     QStringLiteral("2|660000002|1002|02|01|2024-01-02|2024-03-20|staff1|2024|03"),
                     QStringLiteral("3|660000001|1001|01|00|2024-01-02|2024-03-10|staff1|2024|03")}));
    // year_month_id equals the visit id of the same entry. count_page equals the file's page
    // count, and pdf stays NULL after an import.
    const QString columns = QStringLiteral(
        "select year_month_id, year_en, month, hn, an, category_id, spclty, count_page, pdf from ");
    EXPECT_EQ(archiveRows(columns + "zev_ipd_2024_04"),
              (QStringList{QStringLiteral("1|2024|04|1001|660000003|02|01|3|NULL")}));
    EXPECT_EQ(archiveRows(columns + "zev_ipd_2024_03 order by year_month_id"),
              (QStringList{QStringLiteral("2|2024|03|1002|660000002|01|02|1|NULL"),
                           QStringLiteral("3|2024|03|1001|660000001|00|01|2|NULL")}));
    // The image column holds the waiting file's bytes unchanged.
    EXPECT_EQ(archiveValue(QStringLiteral("select image from zev_ipd_2024_04")).toBytes(), c);
    EXPECT_EQ(
        archiveValue(QStringLiteral("select image from zev_ipd_2024_03 where an='660000002'")).toBytes(), b);
    EXPECT_EQ(
        archiveValue(QStringLiteral("select image from zev_ipd_2024_03 where an='660000001'")).toBytes(), a);

    // The reference definition is created in the archive so SHOW CREATE compares server-normalized
    // text on both sides.
    archiveExecute(ReferenceTable);
    EXPECT_EQ(showCreate(QStringLiteral("zev_ipd_2024_03")), showCreate(QStringLiteral("reference_ipd")));
    EXPECT_EQ(showCreate(QStringLiteral("zev_ipd_2024_04")), showCreate(QStringLiteral("reference_ipd")));

    // Backups go to backupRoot/ipd/YYYY_MM under the entry name, keeping the original bytes.
    EXPECT_EQ(readAll(backupFile(QStringLiteral("2024_04"), QStringLiteral("660000003x02"))), c);
    EXPECT_EQ(readAll(backupFile(QStringLiteral("2024_03"), QStringLiteral("660000002x01"))), b);
    EXPECT_EQ(readAll(backupFile(QStringLiteral("2024_03"), QStringLiteral("660000001"))), a);
    // Hidden files are counted too, so the March folder must hold only the two backups.
    EXPECT_EQ(QDir(backupRoot + "/ipd/2024_03").entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(QDir(IpdWorkFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // One "done." per filed entry is shown, then a summary joined with \r that lists the entries
    // in list order, not import order.
    EXPECT_EQ(Dialogs().texts(),
              (QStringList{QStringLiteral("done."), QStringLiteral("done."), QStringLiteral("done."),
                           QStringLiteral("ผลการนำเข้า :\r660000001 : จัดเก็บใน zev_ipd_2024_03\r"
                                          "660000002x01 : จัดเก็บใน zev_ipd_2024_03\r"
                                          "660000003x02 : จัดเก็บใน zev_ipd_2024_04")}));
    // After the import, the list, header fields and page view are reset and the import button is
    // enabled again.
    EXPECT_TRUE(entries(*screen).isEmpty());
    EXPECT_TRUE(screen->ptname->text().isEmpty());
    EXPECT_TRUE(screen->visit_type->currentText().isEmpty());
    EXPECT_EQ(screen->ImageEnMView1->pages().count(), 0);
    EXPECT_TRUE(screen->cxButton1->isEnabled());
}

// The second file of the same AN and category asks the duplicate question. Whatever that dialog's
// untouched result does, one visit, one patient and one document row remain.
TEST_F(IpdImportFlow, SameAdmissionTwiceKeepsOneVisit) {
    addCategory(QStringLiteral("00"), QStringLiteral("ทั่วไป"));
    addAdmission({QStringLiteral("660000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
    Dialogs().acceptMessages();
    addWaitingFile(QStringLiteral("660000001"), {20});
    openScreen()->cxButton1->click();
    addWaitingFile(QStringLiteral("660000001"), {80});
    // The scripted dialog is left without a click and its own result is returned.
    Modals().expect(QStringLiteral("Tcheck_db_overwrite_f"), [](QDialog& d) { return d.result(); });
    openScreen()->cxButton1->click();

    EXPECT_EQ(archiveRows(QStringLiteral("select visit_ipd_id, an from zev_visit_ipd")),
              (QStringList{QStringLiteral("1|660000001")}));
    EXPECT_EQ(archiveRows(QStringLiteral("select patient_id, hn from zev_patient")),
              (QStringList{QStringLiteral("1|1001")}));
    EXPECT_EQ(archiveValue(QStringLiteral("select count(*) from zev_ipd_2024_03")).toInt(), 1);
}

struct HeaderCase {
    const char* entry;
    const char* ptname;
    const char* hn;
    const char* visit;
    const char* visitType;
    bool notFoundMessage;
};

// 660000002 has no discharge date and 669999999 has no admission; both show the not-found message
// with empty fields. Category 02 is not added, so x02 shows the patient but no visit type.
// "nobarcode" shows empty fields without any message.
TEST_F(IpdImportFlow, ShowsThePatientAndAdmissionOfTheSelectedEntry) {
    addCategory(QStringLiteral("01"), QStringLiteral("ใบสั่งยา"));
    addAdmission({QStringLiteral("660000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
    addAdmission({QStringLiteral("660000002"), QStringLiteral("1002"), QString()});
    const HeaderCase cases[] = {
        {"660000001x01", "นายสมชาย ใจดี", "1001", "660000001", "ใบสั่งยา", false},
        {"660000001x02", "นายสมชาย ใจดี", "1001", "660000001", "", false},
        {"660000002", "", "", "", "", true},
        {"669999999", "", "", "", "", true},
        {"nobarcode", "", "", "", "", false},
    };
    for (const HeaderCase& c : cases)
        addWaitingFile(QString::fromUtf8(c.entry), {20, 80, 140});
    Dialogs().acceptMessages();
    auto screen = openScreen();
    // Rows run from last to first, so each setCurrentRow changes the current row, including row 0,
    // whose entry the screen shows on opening. The rows match cases because the case names are
    // already in list order.
    for (int row = int(std::size(cases)) - 1; row >= 0; --row) {
        const HeaderCase& c = cases[row];
        SCOPED_TRACE(c.entry);
        // Only the messages from this selection are compared.
        Dialogs().clear();
        screen->ListBox1->setCurrentRow(row);
        EXPECT_EQ(screen->ptname->text(), QString::fromUtf8(c.ptname));
        EXPECT_EQ(screen->hn->text(), QString::fromUtf8(c.hn));
        EXPECT_EQ(screen->visit->text(), QString::fromUtf8(c.visit));
        EXPECT_EQ(screen->visit_type->currentText(), QString::fromUtf8(c.visitType));
        EXPECT_EQ(Dialogs().texts(), c.notFoundMessage
                                         ? QStringList{QStringLiteral("ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !")}
                                         : QStringList{});
        // The three pages show whether or not the lookup found the admission, and the list stays
        // enabled.
        EXPECT_EQ(screen->ImageEnMView1->pages().count(), 3);
        EXPECT_TRUE(screen->ListBox1->isEnabled());
    }
}

// At a view width of 828, cxButton9 sets page mode 1 with one column of 800×616 thumbnails, and
// cxButton10 sets mode 2 with four columns 250 wide.
TEST_F(IpdImportFlow, ViewLayoutButtons) {
    auto screen = openScreen();
    screen->ImageEnMView1->resize(828, 400);
    screen->cxButton9->click();
    EXPECT_EQ(screen->fstype_page, 1);
    EXPECT_EQ(screen->ImageEnMView1->gridWidth(), 1);
    EXPECT_EQ(screen->ImageEnMView1->thumbWidth(), 800);
    EXPECT_EQ(screen->ImageEnMView1->thumbHeight(), 616);
    screen->cxButton10->click();
    EXPECT_EQ(screen->fstype_page, 2);
    EXPECT_EQ(screen->ImageEnMView1->gridWidth(), 4);
    EXPECT_EQ(screen->ImageEnMView1->thumbWidth(), 250);
}

} // namespace
