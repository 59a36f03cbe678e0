/*
 * Exercises two admin screens on the replica fixture: the transfer tool, which searches the
 * archive for a patient's documents by HN and copies them to the replica named in the sys vars,
 * and the resync screen, which refreshes zev_patient from a hospital database behind
 * DSDBConnection. SetUp builds the archive schema, sets HnLength to the length of kHn, writes the
 * replica settings with the password enciphered, and adds the patient kHn born in 1980, whose
 * birth year picks the zev_hn_1980 tables. Tests type the HN so the tool searches, then run
 * cxButton1Click and read Dialogs() and the replica.
 */
#include "admin/hn_document_search.h"
#include "admin/resync_patient_u.h"
#include "admin/tool_transfer_data_u.h"
#include "core/data_routines.h"
#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "platform/crypto/password_cipher.h"
#include "platform/db/sql_script.h"
#include "platform/os/app_paths.h"
#include "tests/admin/replica_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/hospital_tables.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_env.h"

#include <QTest>

#include <unistd.h>

namespace {

const QString kHn = QStringLiteral("0001234");

class TransferToolTest : public ReplicaDbTest {
protected:
    void SetUp() override {
        ReplicaDbTest::SetUp();
        InitAppPaths();
        // Both scripts run through the archive connection, so the archive starts with the empty
        // schema plus the expected tables.
        ConnectionSchemaDatabase executor(*archive);
        RunSqlScript(executor, EmptySchemaScript(QStringLiteral("0123456789abcdef0123456789abcdef")));
        RunSqlScript(executor, ExpectedTablesScript());
        // Searches run only once this many characters are typed, which is why Type feeds seven
        // prefixes.
        HnLength = 7;
        const ReplicaRow r = Replica();
        for (const auto& [name, value] :
             {std::pair{"ip_slave", r.host},
              {"database_slave", r.database},
              {"port_slave", QStringLiteral("3306")},
              {"username_slave", r.username},
              {"password_slave", EncipherPassword(r.password, PasswordKeyPhrase())}})
            SetSysVar(QLatin1String(name), value);
        // The 1980 birthday is what leads searches to the zev_hn_1980 tables.
        archive->Execute(
            "insert into zev_patient (patient_id, hn, pname, fname, lname, birthday) values (7, '" + kHn +
            "', 'นาย', 'สมชาย', 'ใจดี', '1980-05-01')");
        Dialogs().acceptMessages();
    }
    void TearDown() override {
        // HnLength is shared state, so it is set back for the tests after this one.
        HnLength = 0;
        if (!his.isEmpty())
            archive->Execute("DROP DATABASE IF EXISTS `" + his + "`");
        ReplicaDbTest::TearDown();
    }
    // A hospital database of the test's own behind DSDBConnection, with its tables.
    void ConnectHospital() {
        // The process id in the name keeps parallel runs apart; TearDown drops this database.
        his = QStringLiteral("qh_%1").arg(getpid());
        RecreateTestDatabase(his);
        UseTestServer(*dm->DSDBConnection, his);
        dm->DSDBConnection->Connect();
        CreateHospitalTables(*dm->DSDBConnection);
    }
    QString his;
    // A visit of kHn and the month table zev_2024_03 holding its one document, matched by vn.
    void AddVisit() {
        archive->Execute(
            "insert into zev_visit_opd (visit_opd_id, vn, hn, spclty, vstdate, year, month) values (31, "
            "'670301001', '" +
            kHn + "', '01', '2024-03-01', '2024', '03')");
        archive->Execute(
            "create table zev_2024_03 (year_month_id int not null primary key, year_en varchar(4), month "
            "varchar(2), hn varchar(12), vn varchar(25), spclty varchar(5), count_page int, image "
            "longblob, pdf longblob) engine=MyISAM");
        archive->Execute("insert into zev_2024_03 values (41, '2024', '03', '" + kHn +
                         "', '670301001', '01', 1, 'TIFF', 'PDF')");
    }
    void AddHnTable(const QString& table, int id, const QString& image) {
        // IF NOT EXISTS lets several rows, as in the several-kinds case, share one table.
        archive->Execute(HnTableCreateStatement(table).replace("CREATE TABLE", "CREATE TABLE IF NOT EXISTS"));
        archive->Execute("insert into `" + table +
                         "` (hn_data_id, year_en, hn, count_page, image, pdf) values (" +
                         QString::number(id) + ", '2024', '" + kHn + "', 1, '" + image + "', 'PDF')");
    }
    // Types the number one character at a time, as the operator does.
    static void Type(Ttool_transfer_data_f& tool, const QString& hn) {
        // Each setText fires the search handler, so the tool sees every prefix from one to all
        // characters.
        for (int i = 1; i <= hn.size(); ++i)
            tool.search_text->setText(hn.left(i));
    }
    static QStringList ListLines(Ttool_transfer_data_f& tool) {
        QStringList lines;
        ClientDataSet& ds = tool.zev_visit_opd_cds;
        // Walks the visit dataset as "vstdate|spclty_name|vn", trimming vn, which may come back
        // padded.
        for (ds.First(); !ds.Eof(); ds.Next())
            lines.append(ds.FieldByName("vstdate").AsString() + "|" +
                         ds.FieldByName("spclty_name").AsString() + "|" +
                         ds.FieldByName("vn").AsString().trimmed());
        return lines;
    }
};

// Each case fills one kind of document table, then checks the list, the completion messages and
// the rows copied to the replica.
TEST_F(TransferToolTest, SearchAndTransferOverDocumentKinds) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        QStringList list;
        QStringList messages;
        QString copied; // a statement on the replica and its rows
        QStringList rows;
    } cases[] = {
        {"visits only",
         [this] { AddVisit(); },
         {"2024-03-01|ประเภท1|670301001"},
         {"นำเข้าเสร็จสิ้น 0001234 + 670301001 ตาราง zev_2024_03"},
         "select v.vn, d.image, d.pdf, p.fname from zev_visit_opd v join zev_2024_03 "
         "d on "
         "d.vn = v.vn join zev_patient p on p.hn = v.hn",
         {"670301001|TIFF|PDF|สมชาย"}},
        {"several HN kinds",
         [this] {
             AddHnTable("zev_hn_1980", 51, "A");
             AddHnTable("zev_hn_1980", 52, "B");
             AddHnTable("zev_hn_pcu_1980", 61, "C");
             AddHnTable("zev_hn_ekg_1980", 71, "D");
         },
         {"HN|HN รวม|", "HN|HN PCU|", "HN|HN EKG|"},
         {"นำเข้าเสร็จสิ้น 0001234 ตาราง zev_hn_1980", "นำเข้าเสร็จสิ้น 0001234 ตาราง zev_hn_pcu_1980",
          "นำเข้าเสร็จสิ้น 0001234 ตาราง zev_hn_ekg_1980"},
         "select concat(hn_data_id, image, coalesce(pdf, '-')) from zev_hn_1980 union all select "
         "concat(hn_data_id, image, coalesce(pdf, '-')) from zev_hn_pcu_1980 union all select "
         "concat(hn_data_id, "
         "image, coalesce(pdf, '-')) from zev_hn_ekg_1980",
         {"51A-", "52B-", "61C-", "71D-"}},
        {"zev_hn_data",
         [this] {
             archive->Execute("insert into zev_hn_data values (81, '" + kHn +
                              "', '2024-01-02 03:04:05', 'E')");
         },
         {"HN||"},
         {"นำเข้าเสร็จสิ้น 0001234 ตาราง zev_hn_data"},
         "select concat(hn_data_id, image, date_regis) from zev_hn_data",
         {"81E2024-01-02 03:04:05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        Dialogs().clear();
        Ttool_transfer_data_f tool;
        Type(tool, kHn);
        QStringList list = ListLines(tool);
        // The list and the messages are sorted, so only their contents are checked, not their
        // order.
        list.sort();
        QStringList expectedList = c.list;
        expectedList.sort();
        EXPECT_EQ(list, expectedList);
        tool.cxButton1Click();
        QStringList messages = Dialogs().texts();
        messages.sort();
        QStringList expectedMessages = c.messages;
        expectedMessages.sort();
        EXPECT_EQ(messages, expectedMessages);
        EXPECT_EQ(Lines(*replica, c.copied), c.rows);
        // Each case ends by dropping its tables on both sides and emptying zev_hn_data, so the
        // next case starts bare.
        for (const char* t :
             {"zev_visit_opd", "zev_2024_03", "zev_hn_1980", "zev_hn_pcu_1980", "zev_hn_ekg_1980"}) {
            archive->Execute("drop table if exists `" + QLatin1String(t) + "`");
            replica->Execute("drop table if exists `" + QLatin1String(t) + "`");
        }
        archive->Execute("delete from zev_hn_data");
        // zev_visit_opd was dropped above, so the archive gets it back for the next case.
        archive->Execute("create table zev_visit_opd (visit_opd_id int(20) not null primary key, vn "
                         "varchar(25), hn varchar(12), "
                         "spclty varchar(5), vstdate date, staff varchar(50), year varchar(4), month "
                         "varchar(2), scan_date date) "
                         "engine=MyISAM");
    }
}

// A patient whose birthday is NULL or zero must empty the list on search and leave transfer with
// nothing to copy.
TEST_F(TransferToolTest, APatientWithoutABirthYearEmptiesTheListAndTransfersNothing) {
    struct Case {
        const char* name;
        const char* birthday; // as the statement writes it
        const char* shown;    // the detail of the message
    } cases[] = {
        {"NULL birthday", "NULL", "NULL"},
        {"zero birthday", "'0000-00-00'", "0000-00-00"},
    };
    AddVisit();
    const QString other = QStringLiteral("0005678");
    // An empty sql_mode lets the zero date be stored.
    archive->Execute(QStringLiteral("set session sql_mode = ''"));
    archive->Execute("insert into zev_visit_opd (visit_opd_id, vn, hn, spclty, vstdate, year, month) values "
                     "(32, '670301002', '" +
                     other + "', '01', '2024-03-01', '2024', '03')");
    archive->Execute("insert into zev_2024_03 values (42, '2024', '03', '" + other +
                     "', '670301002', '01', 1, 'TIFF2', 'PDF2')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute("delete from zev_patient where hn = '" + other + "'");
        archive->Execute("insert into zev_patient (patient_id, hn, fname, birthday) values (8, '" + other +
                         "', 'ไม่มีวันเกิด', " + QLatin1String(c.birthday) + ")");
        Dialogs().clear();
        Ttool_transfer_data_f tool;
        tool.show();
        QTest::keyClicks(tool.search_text, kHn);
        // The first search for kHn proves the list fills before the bad patient is searched.
        ASSERT_EQ(tool.cxGrid1->Model()->rowCount(), 1);
        QTest::keyClick(tool.search_text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tool.search_text, other);
        EXPECT_EQ(tool.cxGrid1->Model()->rowCount(), 0);
        // Exactly one message, naming the HN and the bad birthday.
        ASSERT_EQ(Dialogs().requests().size(), 1) << Dialogs().texts().join('\n').toStdString();
        EXPECT_EQ(Dialogs().requests().front().kind, DialogKind::Message);
        EXPECT_EQ(Dialogs().texts().front(), QStringLiteral("วันเกิดของผู้ป่วยไม่ถูกต้อง จึงค้นหาเอกสารไม่ได้\rHN ") +
                                                 other + QStringLiteral(" วันเกิด ") + QLatin1String(c.shown));
        QTest::mouseClick(tool.cxButton1, Qt::LeftButton);
        // Transfer adds no dialog and creates no table on the replica.
        EXPECT_EQ(Dialogs().requests().size(), 1) << Dialogs().texts().join('\n').toStdString();
        EXPECT_EQ(ClientRows("replica", replicaDatabase, "show tables"), QStringList{});
    }
}

// Six characters do not search; an HN with no patient gets the not-scanned message; kHn creates
// its birth year's table on the archive and searches it.
TEST_F(TransferToolTest, SearchMakesAMissingYearTableOnTheArchive) {
    Dialogs().clear();
    Ttool_transfer_data_f tool;
    Type(tool, kHn.left(6));
    EXPECT_FALSE(tool.zev_visit_opd_cds.Active()) << "searched before HnLength characters";
    tool.search_text->setText(QStringLiteral("9999999"));
    EXPECT_EQ(Dialogs().texts(), QStringList{"HN ยังไม่ได้แสกน !"});
    tool.search_text->setText(kHn);
    EXPECT_EQ(Lines(*archive, "show tables like 'zev\\_hn\\_1980'"), QStringList{"zev_hn_1980"});
    EXPECT_EQ(tool.LastSearch().main.table, QStringLiteral("zev_hn_1980"));
}

// An empty image on the archive must not overwrite the replica's image, while count_page reads 1.
TEST_F(TransferToolTest, AnEmptyBlobKeepsTheReplicasCopy) {
    AddHnTable("zev_hn_1980", 51, "");
    replica->Execute(HnTableCreateStatement("zev_hn_1980"));
    replica->Execute("insert into zev_hn_1980 (hn_data_id, hn, image) values (51, '" + kHn + "', 'OLD')");
    Ttool_transfer_data_f tool;
    Type(tool, kHn);
    tool.cxButton1Click();
    EXPECT_EQ(Lines(*replica, "select image, count_page from zev_hn_1980"), QStringList{"OLD|1"});
}

// A bad port value and an unreachable host each end the transfer with exactly one dialog, of the
// kind and opening text listed; the setting is put back after each case.
TEST_F(TransferToolTest, ACopyThatCannotReachTheReplicaReportsNoSuccess) {
    struct Case {
        const char* name;
        const char* setting;
        QString value;
        DialogKind kind;
        QString text;
    } cases[] = {
        {"port not a number", "port_slave", "33o6", DialogKind::ErrorBox,
         "'33o6' is not a valid integer value"},
        {"connection refused", "ip_slave", "/nowhere/mysqld.sock", DialogKind::Message,
         "Connect DB Slave Error /nowhere/mysqld.sock !!!\r"},
    };
    AddVisit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = GetSysVar(QLatin1String(c.setting));
        SetSysVar(QLatin1String(c.setting), c.value);
        Dialogs().clear();
        Ttool_transfer_data_f tool;
        Type(tool, kHn);
        tool.cxButton1Click();
        ASSERT_EQ(Dialogs().requests().size(), 1) << Dialogs().texts().join('\n').toStdString();
        EXPECT_EQ(Dialogs().requests().front().kind, c.kind);
        EXPECT_TRUE(Dialogs().requests().front().text.startsWith(c.text))
            << (Dialogs().requests().front().text).toStdString();
        SetSysVar(QLatin1String(c.setting), before);
    }
}

// The archive lname is cut to five characters, so the longer hospital name for 0001235 is refused
// and counted in the failure message, while 0001234 gets the hospital's names.
TEST_F(TransferToolTest, ResyncRefreshesNamesAndReportsARefusedChange) {
    ConnectHospital();
    dm->DSDBConnection->Execute(
        "insert into patient (hn, pname, fname, lname) values ('0001234', 'นาง', 'สมศรี', "
        "'ใจดี'), ('0001235', 'นาย', 'ก', 'ยาวเกินห้าตัว'), ('0001236', 'x', 'y', 'z')");
    archive->Execute("alter table zev_patient modify lname varchar(5)");
    archive->Execute(
        "insert into zev_patient (patient_id, hn, fname, lname) values (8, '0001235', 'ข', 'ค')");
    Tresync_patient_f screen;
    screen.hn_start->setText("0001234");
    screen.hn_end->setText("0001236");
    // The update button stays off until cxButton2 has loaded both lists.
    EXPECT_FALSE(screen.cxButton1->isEnabled());
    screen.cxButton2Click();
    // Three hospital rows against two archive rows: 0001236 has no zev_patient row, and the result
    // shows none is added.
    EXPECT_EQ(screen.patient_cds.RecordCount(), 3);
    EXPECT_EQ(screen.zev_patient_cds.RecordCount(), 2);
    ASSERT_TRUE(screen.cxButton1->isEnabled());
    screen.cxButton1Click();
    ASSERT_EQ(Dialogs().texts().size(), 1);
    EXPECT_TRUE(Dialogs().texts().front().startsWith("ปรับปรุงข้อมูลผู้ป่วยไม่สำเร็จ 1 รายการ\r"))
        << (Dialogs().texts().front()).toStdString();
    EXPECT_EQ(Lines(*archive, "select hn, pname, fname, lname from zev_patient order by hn"),
              (QStringList{"0001234|นาง|สมศรี|ใจดี", "0001235|NULL|ข|ค"}));
}

// An HN with two zev_patient rows is named in the only message and left alone, while the other HN
// in range is updated.
TEST_F(TransferToolTest, ResyncSaysWhichNumberHoldsTwoPatientRows) {
    ConnectHospital();
    dm->DSDBConnection->Execute("insert into patient (hn, pname, fname, lname) values ('0001234', 'นาง', "
                                "'สมศรี', 'ใจดี'), ('0001236', 'นาย', 'ใหม่', 'สกุล')");
    archive->Execute("insert into zev_patient (patient_id, hn, pname, fname, lname) values (9, '0001234', "
                     "'นาย', 'สมชาย', 'ซ้ำ'), (10, '0001236', 'นาย', 'เก่า', 'สกุล')");
    Tresync_patient_f screen;
    screen.show();
    QTest::keyClicks(screen.hn_start, "0001234");
    QTest::keyClicks(screen.hn_end, "0001236");
    QTest::mouseClick(screen.cxButton2, Qt::LeftButton);
    QTest::mouseClick(screen.cxButton1, Qt::LeftButton);
    EXPECT_EQ(Dialogs().texts(), QStringList{"HN 0001234 มีข้อมูลผู้ป่วย 2 แถวใน zev_patient จึงไม่ได้ปรับปรุง"});
    // Reads through the primary to show the rows 7 and 9 unchanged and row 10 given the hospital's
    // names.
    EXPECT_EQ(ClientRows("primary", database,
                         "select patient_id, hn, pname, fname, lname from zev_patient "
                         "order by patient_id"),
              (QStringList{"7|0001234|นาย|สมชาย|ใจดี", "9|0001234|นาย|สมชาย|ซ้ำ", "10|0001236|นาย|ใหม่|สกุล"}));
}

} // namespace
