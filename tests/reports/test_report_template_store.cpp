/*
 * Drives ReportTemplateStore against a live template database: saving a designed template,
 * refusing bad saves, surviving a failing row write, restoring from history, exporting, importing,
 * deleting and clearing. The fixture pins the clock so stored timestamps compare exactly, stores
 * template A at version 0.3, and counts the store's two callbacks in firstPage and lists. Loaded
 * builds the values the designer hands over after a template is loaded and possibly renamed. Save
 * queues the Yes for the confirmation and the OK that closes the SQL preview, then calls
 * SaveBtnClick.
 */
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/report/report_template_file.h"
#include "reports/report_exchange_files.h"
#include "reports/report_template_loaders.h"
#include "reports/report_template_store.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace {

const QString kSql = QStringLiteral("select an from ipt where an = \"670000001\"");

// The parameter covers 670000001 in kSql with length 9, so it binds. foldreportname and
// foldsqlparam record the template as loaded, while name is what the save writes under.
ReportDesignValues Loaded(const QString& loadedName, const QString& name) {
    ReportDesignValues v;
    v.name = name;
    v.module = QStringLiteral("zev");
    v.db = QStringLiteral("MySQL");
    v.params = {{QStringLiteral("AN"), QStringLiteral("%1-9").arg(kSql.indexOf("670000001")),
                 QStringLiteral("670000001")}};
    v.sqlText = kSql;
    v.script = QStringLiteral("program new;");
    v.foldreportname = loadedName;
    v.foldsqlparam = QStringLiteral("AN^1-9^old");
    v.templateLoaded = true;
    return v;
}

} // namespace

class ReportTemplateStoreDb : public ReportPrintDbTest {
protected:
    void SetUp() override {
        ReportPrintDbTest::SetUp();
        // A fixed clock makes create_date_time and last_update compare as 2024-02-29 13:45:10.
        SetClock([] { return QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)); });
        StoredTemplate a{"A", QStringLiteral("select 'old'"), "AN^1-9^old", AnListLayout()};
        a.script = QStringLiteral("program old;");
        AddTemplate(a);
        // Starting at 0.3 gives the save a version to raise, to 0.4.
        dm->DSDBConnection->Execute("update reporttemplate set report_version = 0.3 where name = 'A'");
    }
    void TearDown() override {
        // Clearing the clock keeps the fixed time out of later tests.
        SetClock({});
        ReportPrintDbTest::TearDown();
    }
    // Files a history row with a fixed script, parameter text and a 5000 layout, so rows differ
    // only in name, version, time and SQL.
    void AddHistory(const QString& name, int version,
                    const QString& when = QStringLiteral("2023-01-01 10:00:00"),
                    const QString& sql = QStringLiteral("select 'h'")) const {
        Query q(dm->DSDBConnection.get());
        q.SetSql("insert into reporttemplate_history (name, db, module, template, sqltext, script, SQLParam, "
                 "version, "
                 "create_date_time) values (:name, 'MySQL', 'zev', :template, :sql, 'program h;', 'H^0-1^h', "
                 ":version, :when)");
        q.SetParamValues({name, SaveReportTemplate(AnListLayout(5000)), sql, version, when});
        q.ExecSql();
    }
    // Turns each row into its fields joined by '|', in column order, so whole rows can be
    // compared.
    QStringList Rows(const QString& sql) const {
        QStringList rows;
        for (const Row& row : dm->DSDBConnection->Open(sql).rows) {
            QStringList fields;
            for (const DbValue& v : row)
                fields.append(v.toString());
            rows.append(fields.join('|'));
        }
        return rows;
    }
    // Answers the confirmation and closes the SQL preview.
    void Save(ReportTemplateStore& store, const ReportDesignValues& v) {
        Dialogs().answer(mrYes);
        Modals().expect("TSQLPreviewForm", [](QDialog&) { return int(mrOk); });
        store.SaveBtnClick(v);
    }

    // These are declared before hospital, so the report and both counters exist when the store is
    // built with a reference to the report and callbacks that bump them.
    Report report;
    int firstPage = 0;
    int lists = 0;
    ReportTemplateStore hospital{DataStore::Hospital, report, {[this] { ++firstPage; }, [this] { ++lists; }}};
};

// With history versions 1, 2 and 5, the save files A's stored content, not the new content, as
// version 6 (the highest plus one), stamped with the clock. The row then takes the new SQL,
// parameter and script, version 0.3 plus 0.1, and the report's current layout, and firstPage fires
// once.
TEST_F(ReportTemplateStoreDb, SaveFilesTheLoadedTemplateInItsHistoryAndRaisesTheVersion) {
    for (int version : {1, 2, 5})
        AddHistory("A", version);
    ASSERT_TRUE(LoadTemplateToTempFiles(DataStore::Hospital, "A"));
    report.setLayout(AnListLayout(20000));
    Save(hospital, Loaded("A", "A"));
    EXPECT_EQ(Dialogs().texts(), QStringList({"Please Confirm Overwrite Old Report !"}));
    EXPECT_EQ(
        Rows("select name, version, sqltext, script, SQLParam, create_date_time from reporttemplate_history "
             "where version = 6"),
        QStringList({"A|6|select 'old'|program old;|AN^1-9^old|2024-02-29 13:45:10"}));
    EXPECT_EQ(
        Rows("select name, report_version, sqltext, sqlparam, script, ignore_presetvalue, last_update from "
             "reporttemplate"),
        QStringList({QStringLiteral("A|0.4|%1|AN^%2-9^670000001|program new;|N|2024-02-29 13:45:10")
                         .arg(kSql)
                         .arg(kSql.indexOf("670000001"))}));
    EXPECT_EQ(LoadReportTemplate(
                  dm->DSDBConnection->Open("select template from reporttemplate").rows[0][0].toBytes()),
              AnListLayout(20000));
    EXPECT_EQ(firstPage, 1);

    // under a new name: B is made, A's history gets A's highest version + 1, A stays
    Dialogs().clear();
    Save(hospital, Loaded("A", "B"));
    EXPECT_EQ(Dialogs().texts(), QStringList({"Please Confirm Create New Report !"}));
    EXPECT_EQ(Rows("select name, version from reporttemplate_history order by version desc limit 1"),
              QStringList({"A|7"}));
    EXPECT_EQ(Rows("select name, report_version from reporttemplate order by name"),
              QStringList({"A|0.4", "B|0.1"}));
}

// Each case throws an exception whose message names the problem. The last case deletes the
// as-loaded script copy from the temp folder, and even with Yes queued the save throws. The checks
// after it find no history row, a version still at 0.3 and no firstPage call.
TEST_F(ReportTemplateStoreDb, SaveRefusesBeforeAnyWrite) {
    ASSERT_TRUE(LoadTemplateToTempFiles(DataStore::Hospital, "A"));
    ReportDesignValues noParams = Loaded("A", "A");
    noParams.params.clear();
    ReportDesignValues noName = Loaded("A", "");
    ReportDesignValues badCaption = Loaded("A", "A");
    badCaption.params[0].caption = "From:";
    ReportDesignValues dateDefault = Loaded("A", "A");
    dateDefault.params[0] = {"When", "0-19", "2021-01-01 00:00:00"};
    const struct {
        ReportDesignValues values;
        const char* message;
    } cases[] = {{noParams, "No Param Specify"},
                 {noName, "Please Specify Report Name"},
                 {badCaption, "From:"},
                 {dateDefault, "When"}};
    for (const auto& c : cases) {
        try {
            hospital.SaveBtnClick(c.values);
            ADD_FAILURE() << c.message;
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
    // a missing as-loaded copy stops the save before any write
    QFile::remove(GetTempFolder() + "oRodiro-Script.pas");
    Dialogs().answer(mrYes);
    EXPECT_ANY_THROW(hospital.SaveBtnClick(Loaded("A", "A")));
    EXPECT_TRUE(Rows("select name from reporttemplate_history").isEmpty());
    EXPECT_EQ(Rows("select report_version from reporttemplate"), QStringList({"0.3"}));
    EXPECT_EQ(firstPage, 0);
}

// Triggers refuse both update and insert on reporttemplate, so the save fails at the row write
// after history is filed. On InnoDB the history insert is undone with it. On MyISAM, which has no
// rollback, the history row stays and the error names it as history version 1 of A. Either way the
// template row keeps its old SQL and 0.1.
TEST_F(ReportTemplateStoreDb, ASaveFailingAtTheRowWriteLosesNoTemplate) {
    const struct {
        const char* engine;
        bool keyOnName;
        DataStore store;
        int historyRows; // after the failure
    } cases[] = {{"InnoDB", true, DataStore::Hospital, 0},
                 {"MyISAM", true, DataStore::Archive, 1},
                 {"MyISAM", false, DataStore::Archive, 1}};
    for (const auto& c : cases) {
        // Rebuilding the tables each case applies the engine and key layout under test and also
        // drops the previous case's triggers.
        dm->DSDBConnection->Execute("drop table reporttemplate");
        dm->DSDBConnection->Execute("drop table reporttemplate_history");
        CreateTemplateTables(*dm->DSDBConnection, c.engine, c.keyOnName);
        StoredTemplate a{"A", QStringLiteral("select 'old'"), "AN^1-9^old", AnListLayout()};
        AddTemplate(a);
        for (const char* when : {"update", "insert"})
            dm->DSDBConnection->Execute(
                QStringLiteral("create trigger refuse_%1 before %1 on reporttemplate for each "
                               "row signal sqlstate '45000' set message_text = 'refused here'")
                    .arg(when));
        ASSERT_TRUE(LoadTemplateToTempFiles(DataStore::Hospital, "A"));
        Dialogs().answer(mrYes);
        Modals().expect("TSQLPreviewForm", [](QDialog&) { return int(mrOk); });
        ReportTemplateStore store(c.store, report, {});
        try {
            store.SaveBtnClick(Loaded("A", "A"));
            ADD_FAILURE() << c.engine;
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains("refused here")) << e.what();
            EXPECT_EQ(message.contains(QStringLiteral("ประวัติรุ่นที่ 1 ของ A")), c.historyRows == 1) << e.what();
        }
        EXPECT_EQ(Rows("select name, sqltext, report_version from reporttemplate"),
                  QStringList({"A|select 'old'|0.1"}))
            << c.engine;
        EXPECT_EQ(Rows("select name from reporttemplate_history").size(), c.historyRows) << c.engine;
    }
}

// A and C both have version 1, and dropping the primary key lets two more version-1 rows of A go
// in. The version list shows A's three rows, newest first, so index 0 restores select 'newest'
// with its parameter text and leaves report_version at 0.3. The replaced content is filed first as
// version 2, giving five history rows.
TEST_F(ReportTemplateStoreDb, RestoreTakesTheChosenVersionNewestFirstAmongEquals) {
    AddHistory("A", 1, "2023-01-01 10:00:00", "select 'first'");
    AddHistory("C", 1, "2023-01-02 10:00:00", "select 'c'");
    dm->DSDBConnection->Execute("alter table reporttemplate_history drop primary key");
    AddHistory("A", 1, "2023-03-01 10:00:00", "select 'newest'");
    AddHistory("A", 1, "2023-02-01 10:00:00", "select 'older'");
    Modals().expect("TPickupDialog", [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Choose report name");
        return int(mrOk);
    });
    Modals().expect("TPickupDialog", [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Choose report version");
        auto* list = dialog.findChild<QComboBox*>("dxPickEdit1");
        EXPECT_EQ(list->count(), 3);
        list->setCurrentIndex(0);
        return int(mrOk);
    });
    Dialogs().acceptMessages();
    hospital.AHMOfficeButton1Click(Loaded("A", "A"));
    EXPECT_EQ(Dialogs().texts(), QStringList({"Report : A\rVersion : 1\rRestore Successful"}));
    EXPECT_EQ(Rows("select sqltext, sqlparam, report_version from reporttemplate where name = 'A'"),
              QStringList({"select 'newest'|H^0-1^h|0.3"}));
    EXPECT_EQ(Rows("select count(*) from reporttemplate_history"), QStringList({"5"}));
    EXPECT_EQ(Rows("select name, version, sqltext, SQLParam from reporttemplate_history where version = 2"),
              QStringList({"A|2|select 'old'|AN^1-9^old"}))
        << "the replaced content is filed first";
    EXPECT_EQ(firstPage, 1);
}

// Exporting a name with no template shows nothing and creates no Export folder. Exporting A writes
// to ReportExportFilePath("A"), where a slash in the name becomes an underscore and .. is refused.
TEST_F(ReportTemplateStoreDb, ExportImportDeleteAndClear) {
    Dialogs().acceptMessages();
    hospital.SeSkinButton1Click(Loaded("", "none"));
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_FALSE(QDir(AppDataFolder() + "/Export").exists());

    const QString path = ReportExportFilePath("A");
    hospital.SeSkinButton1Click(Loaded("", "A"));
    EXPECT_EQ(Dialogs().texts(), QStringList({"Report saved to " + path}));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ReportExportFilePath("a/b"), AppDataFolder() + "/Export/a_b.cds");
    EXPECT_THROW(ReportExportFilePath(".."), std::runtime_error);

    // import replaces the row and leaves the history
    AddHistory("A", 1);
    dm->DSDBConnection->Execute("update reporttemplate set sqltext = 'changed'");
    // The foreign file is tried first and must throw. The export of A, written before sqltext was
    // changed, then brings select 'old' back and keeps the single history row.
    const QString foreign = TestHome() + "/foreign.cds";
    writeFile(foreign, "not a data packet");
    for (const QString& file : {foreign, path}) {
        Dialogs().clear();
        Modals().expect("QFileDialog", [file](QDialog& dialog) {
            auto& open = dynamic_cast<QFileDialog&>(dialog);
            EXPECT_EQ(open.defaultSuffix(), "cds");
            open.selectFile(file);
            return int(QDialog::Accepted);
        });
        if (file == path) {
            Dialogs().answer(mrYes);
            hospital.SeSkinButton2Click(Loaded("", ""));
            EXPECT_EQ(Dialogs().texts(), QStringList({"Are you sure import report name A", "Import Done."}));
        } else {
            EXPECT_ANY_THROW(hospital.SeSkinButton2Click(Loaded("", "")));
        }
    }
    EXPECT_EQ(Rows("select name, sqltext from reporttemplate"), QStringList({"A|select 'old'"}));
    EXPECT_EQ(Rows("select count(*) from reporttemplate_history"), QStringList({"1"}));

    Dialogs().clear();
    Dialogs().answer(mrYes);
    hospital.DeleteReport1Click(Loaded("", "A"));
    EXPECT_EQ(Dialogs().texts(), QStringList({"Are you sure to delete Report Template Name A"}));
    EXPECT_TRUE(Rows("select name from reporttemplate").isEmpty());
    // Deleting calls each callback once.
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(firstPage, 1);

    // Clear asks first: No keeps the layout, and Yes resets it to NewReportLayout.
    report.setLayout(AnListLayout(30000));
    Dialogs().answer(mrNo);
    hospital.ClearBtnClick();
    EXPECT_EQ(report.layout(), AnListLayout(30000));
    Dialogs().answer(mrYes);
    hospital.ClearBtnClick();
    EXPECT_EQ(report.layout(), NewReportLayout());
}
