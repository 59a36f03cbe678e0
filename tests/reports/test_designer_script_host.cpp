// The report designer's script host in both twins: the archive's rows on the test's database, the
// hospital's on a database of its own, so that every row shows which one it reads.
#include "core/GetDateRangeInputU.h"
#include "core/PickupDialogU.h"
#include "core/data_routines.h"
#include "core/zev_dsdmu.h"
#include "platform/db/provider.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "reports/designer_data_request.h"
#include "reports/designer_script_host.h"
#include "reports/report_exchange_files.h"
#include "tests/core/core_fixture.h"
#include "tests/core/dialog_driver.h"
#include "tests/support/hospital_tables.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

#include <optional>

namespace {

// Pascal unit that the form script test writes to the script exchange file; its button handler
// sets Label1 to report_value(1), a space and get_onlineid.
const char* const kFormUnit = R"(unit Rodiro;
interface
uses SysUtils, Classes, Forms, StdCtrls;
type
  TForm1 = class(TForm)
    Label1: TLabel;
    Button1: TButton;
  public
    procedure Button1Click(Sender: TObject);
  end;
var
  Form1: TForm1;
implementation
procedure TForm1.Button1Click(Sender: TObject);
begin
  Label1.Caption := report_value(1) + ' ' + get_onlineid;
end;
end.
)";

// Form text written to the script-form exchange file: Label1 starts as "before", and Button1's
// OnClick names the unit's Button1Click, which connects the click to the unit's code.
const char* const kForm = R"(object Form1: TForm1
  Caption = 'Designer form'
  object Label1: TLabel
    Caption = 'before'
  end
  object Button1: TButton
    Caption = 'Go'
    OnClick = Button1Click
  end
end
)";

// The designer's parts as the designer form owns them, for one store.
struct DesignerParts {
    // The provider feeds SourceCDS, and all three script datasets use the provider, so opening any
    // of them goes through OnDataRequest, which answers from the store this object was built for
    // and records the request in lastFetch.
    explicit DesignerParts(DataStore store) : store(store) {
        DataSetProvider1.DataSetClient = &SourceCDS;
        DataSetProvider1.OnDataRequest = [this](Provider&, const DbValue& request) {
            AnswerDesignerDataRequest(this->store, SourceCDS, request.toString(), lastFetch);
            return DbValue();
        };
        for (ClientDataSet* cds : {&scriptcds1, &scriptcds2, &scriptcds3})
            cds->SetProvider(&DataSetProvider1);
        // Only slots 1 and 10 are filled; the first test reads them through report_value and
        // expects slots 0 and 11 to come back empty.
        ReportValue[1] = QStringLiteral("2021-01-01");
        ReportValue[10] = QStringLiteral("ten");
    }
    // The tests read StatusLabel, PG, dateselect1, lastFetch and the datasets on this object after
    // scripts run, so it must outlive any host built from these parts.
    DesignerScriptParts parts() {
        return {store,       ScriptQuery, scriptcds1,  scriptcds2, scriptcds3,  ReportValue,
                PresetValue, dateselect1, dateselect2, lastFetch,  StatusLabel, PG};
    }

    DataStore store;
    Query ScriptQuery{nullptr, QStringLiteral("ScriptQuery")};
    ClientDataSet SourceCDS{nullptr, QStringLiteral("SourceCDS")};
    ClientDataSet scriptcds1{nullptr, QStringLiteral("scriptcds1")};
    ClientDataSet scriptcds2{nullptr, QStringLiteral("scriptcds2")};
    ClientDataSet scriptcds3{nullptr, QStringLiteral("scriptcds3")};
    Provider DataSetProvider1{QStringLiteral("DataSetProvider1")};
    // Eleven slots cover the indexes 0 to 10.
    std::array<QString, 11> ReportValue;
    std::array<QString, 11> PresetValue;
    QDateTime dateselect1;
    QDateTime dateselect2;
    QString lastFetch;
    QLabel StatusLabel;
    QProgressBar PG;
};

class DesignerScriptHostDb : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // Fixed clock of 2024-03-10 09:30; the date-range test expects the dialog to open on
        // 2024-02-09 to 2024-03-10.
        SetClock([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 30)); });
        hisDatabase = TestDatabaseName(QStringLiteral("his"));
        // The hospital store gets its own database, recreated empty on each run, and the main
        // connection is moved onto it, so his() and archive reach different databases.
        RecreateTestDatabase(hisDatabase);
        his().Disconnect();
        UseTestServer(his(), hisDatabase);
        his().Connect();
        CreateHospitalTables(his());
        his().Execute("insert into patient (hn, addrpart, moopart, chwpart, amppart, tmbpart) values "
                      "('000001', '12/3', '4', '10', '01', '02')");
        // Both stores get an item table with different rows (hospital: his-a and his-b; archive:
        // zev-a), so a result such as a count of 2 or 1 shows which store answered.
        for (Connection* c : {&his(), archive})
            c->Execute("create table item (id int primary key, name varchar(20))");
        his().Execute("insert into item values (1, 'his-a'), (2, 'his-b')");
        archive->Execute("insert into item values (1, 'zev-a')");
    }
    void TearDown() override {
        // The host is destroyed before the designer parts it was built from.
        host.reset();
        designer.reset();
        if (his().Connected())
            his().Execute("DROP DATABASE IF EXISTS `" + hisDatabase + "`");
        SetClock({});
        CoreDbTest::TearDown();
    }
    Connection& his() { return *dm->DSDBConnection; }
    Connection& StoreDb(DataStore store) { return store == DataStore::Hospital ? his() : *archive; }
    // The twin under test, named in every failure.
    void MakeHost(DataStore store) {
        // The old host goes first because it was built from the parts that are replaced below, and
        // the trace is replaced so failures name only the twin now under test.
        host.reset();
        twin.reset();
        // While it lives, ScopedTrace adds this file, line and form name to every failure:
        // "TReportDesignForm" marks the hospital twin and "TReportDesignForm_other" the archive
        // twin.
        twin.emplace(__FILE__, __LINE__,
                     store == DataStore::Hospital ? "TReportDesignForm" : "TReportDesignForm_other");
        designer = std::make_unique<DesignerParts>(store);
        host = std::make_unique<DesignerScriptHost>(designer->parts());
    }
    // Runs the statements as the body of a function through JvInter and returns its result.
    ScriptValue Run(const QString& body) {
        // The body becomes function F inside a program with an empty main block; run() executes
        // that block, and F is then called by name for its result. For example, "Result := 1;" is
        // placed between F's begin and end.
        host->JvInter.setSource(
            QStringLiteral("function F: Variant;\nbegin\n%1\nend;\nbegin\nend.\n").arg(body));
        host->JvInter.run();
        return host->JvInter.call(QStringLiteral("F"));
    }
    QString Text(const QString& body) { return Run(body).toString(); }
    // Each row becomes its values' text joined by commas, e.g. the row (1, 'zev-a') gives
    // "1,zev-a".
    static QStringList Lines(Connection& c, const char* sql) {
        QStringList lines;
        for (const Row& row : c.Open(QString::fromLatin1(sql)).rows) {
            QStringList cells;
            for (const DbValue& v : row)
                cells.append(v.toString());
            lines.append(cells.join(u','));
        }
        return lines;
    }

    QString hisDatabase;
    std::optional<::testing::ScopedTrace> twin;
    std::unique_ptr<DesignerParts> designer;
    std::unique_ptr<DesignerScriptHost> host;
};

// The hospital twin runs first, then the archive twin.
constexpr DataStore kTwins[] = {DataStore::Hospital, DataStore::Archive};

// Fetches the item rows with datarequest and changes the name of the first row (id 1) to 'changed'
// in fcds, whose change log the tests read as scriptcds1; saving is left to the script that
// follows.
const char* const kEditFirstName = R"(datarequest('select * from item order by id');
fcds.Open;
fcds.Edit;
fcds.FieldByName('name').AsString := 'changed';
fcds.Post;
)";

} // namespace

// The hospital rows read the hospital database in the archive twin too.
TEST_F(DesignerScriptHostDb, RowsAnswerFromTheDesignersOwnStateInBothTwins) {
    // Even with OnlineId set, GET_ONLINEID is expected to give the literal "{ID-ONLINEID}";
    // OnlineId is cleared at the end so later tests start without it.
    OnlineId = QStringLiteral("777");
    struct Case {
        const char* body;
        QString expected;
    } cases[] = {
        {"Result := report_value(1) + '|' + report_value(10);", "2021-01-01|ten"},
        {"Result := '[' + preset_value(1) + ']';", "[]"},
        {"Result := VarIsEmpty(report_value(0)) and VarIsEmpty(report_value(11)) and "
         "VarIsEmpty(preset_value(-1));",
         "True"},
        {"Result := GET_ONLINEID;", "{ID-ONLINEID}"},
        {"Result := get_patient_address('000001');", "12/3 4 10 01 02"},
        {"Result := '[' + get_patient_address('999999') + ']';", "[]"},
        {"Result := getsqldata('select name from item where id = 2');", "his-b"},
        {"Result := getsqlsubquerydata('select name from item order by id');", "'his-a','his-b'"},
    };
    // The same cases run in both twins; getsqldata and getsqlsubquerydata must return hospital
    // rows in each, and getsqlsubquerydata quotes every value and joins them with commas.
    for (DataStore store : kTwins) {
        MakeHost(store);
        for (const Case& c : cases)
            EXPECT_EQ(Text(QString::fromLatin1(c.body)), c.expected) << c.body;
        // The pickup dialog is modal and opens while the script runs, so the expectation is
        // registered first; it must list the single row the query returns, and choosing index 0
        // and pressing Button1 makes getpickuplist return that name.
        Modals().expect("TPickupDialog", [](QDialog& screen) {
            auto& dialog = static_cast<TPickupDialog&>(screen);
            EXPECT_EQ(dialog.dxPickEdit1->count(), 1);
            dialog.dxPickEdit1->setCurrentIndex(0);
            return EndDialog(screen, {CloseBy::Button, "Button1"});
        });
        EXPECT_EQ(Text("Result := getpickuplist('select name from item where id = 2');"), "his-b");
    }
    OnlineId.clear();
}

// Each identifier must end the script with a ScriptError whose message names it as unknown; a
// returned value counts as a failure.
TEST_F(DesignerScriptHostDb, IdentifiersOfTheMainHostOnlyAreNotFound) {
    MakeHost(DataStore::Hospital);
    for (const char* identifier : {"incyear", "zquery2", "Vizor_GetDataSet", "zev_GetDataSet"}) {
        try {
            Run(QStringLiteral("Result := %1;").arg(QLatin1String(identifier)));
            ADD_FAILURE() << identifier << " was answered";
        } catch (const ScriptError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
                QStringLiteral("Unknown identifier '%1'").arg(QLatin1String(identifier))))
                << e.what();
        }
    }
}

// setprogressbar takes the position first and the maximum second: (150, 200) leaves the bar at 150
// of 200.
TEST_F(DesignerScriptHostDb, StatusRowsDriveTheLabelAndTheProgressBar) {
    MakeHost(DataStore::Archive);
    Run("setstatuslabel('กำลังพิมพ์'); setprogressbar(150, 200);");
    EXPECT_EQ(designer->StatusLabel.text(), QStringLiteral("กำลังพิมพ์"));
    EXPECT_EQ(designer->PG.maximum(), 200);
    EXPECT_EQ(designer->PG.value(), 150);
}

TEST_F(DesignerScriptHostDb, DateRangeCancelledKeepsThePreviousRange) {
    MakeHost(DataStore::Hospital);
    const char* shown = "Result := FormatDateTime('yyyy-mm-dd', date_result1) + ' ' + "
                        "FormatDateTime('yyyy-mm-dd', date_result2);";
    // The first dialog must open on the range derived from the fixed clock, and SeSkinButton1
    // accepts it, so getdaterange returns True and keeps 2024-02-09 to 2024-03-10.
    Modals().expect("TGetDateRangeInputForm", [](QDialog& screen) {
        auto& form = static_cast<TGetDateRangeInputForm&>(screen);
        EXPECT_EQ(form.dxDateEdit1->date(), QDate(2024, 2, 9));
        EXPECT_EQ(form.dxDateEdit2->date(), QDate(2024, 3, 10));
        return EndDialog(screen, {CloseBy::Button, "SeSkinButton1"});
    });
    EXPECT_EQ(Text("Result := getdaterange;"), "True");
    // The second dialog changes the first date and then closes with SeSkinButton2; getdaterange
    // returns False, and date_result1, date_result2 and dateselect1 still hold the first range, so
    // the edit is dropped.
    Modals().expect("TGetDateRangeInputForm", [](QDialog& screen) {
        static_cast<TGetDateRangeInputForm&>(screen).dxDateEdit1->setDate(QDate(2020, 1, 1));
        return EndDialog(screen, {CloseBy::Button, "SeSkinButton2"});
    });
    EXPECT_EQ(Text("Result := getdaterange;"), "False");
    EXPECT_EQ(Text(QString::fromLatin1(shown)), "2024-02-09 2024-03-10");
    EXPECT_EQ(designer->dateselect1, QDateTime(QDate(2024, 2, 9), QTime(0, 0)));
}

// The hospital answers with two rows starting at his-a, and the archive with one row, zev-a.
TEST_F(DesignerScriptHostDb, DataRequestFillsFcdsFromTheTwinsStore) {
    struct Case {
        DataStore store;
        QString rows;
    } cases[] = {{DataStore::Hospital, "2 his-a"}, {DataStore::Archive, "1 zev-a"}};
    for (const Case& c : cases) {
        MakeHost(c.store);
        EXPECT_EQ(Text("datarequest('select * from item order by id'); fcds.Open;\n"
                       "Result := IntToStr(fcds.RecordCount) + ' ' + fcds.FieldByName('name').AsString;"),
                  c.rows);
        EXPECT_EQ(designer->lastFetch, "select * from item order by id");
        // fcds3 is opened with no new datarequest and must count the same rows; c.rows.left(1)
        // keeps just the count digit, "2" or "1".
        EXPECT_EQ(Text("fcds3.Open; Result := IntToStr(fcds3.RecordCount);"), c.rows.left(1));
    }
}

TEST_F(DesignerScriptHostDb, ExecRequestRunsTheStatementAndKeepsTheLastFetch) {
    MakeHost(DataStore::Archive);
    Run("datarequest('select * from item');");
    // A request starting with EXEC runs its statement, with the double quotes inside the Pascal
    // string; the test expects the row inserted, lastFetch still the earlier select, and SourceCDS
    // left closed.
    Run("datarequest('EXEC insert into item values (5, \"exec\")');");
    EXPECT_EQ(Lines(*archive, "select * from item order by id"), QStringList({"1,zev-a", "5,exec"}));
    EXPECT_EQ(designer->lastFetch, "select * from item");
    EXPECT_FALSE(designer->SourceCDS.Active());
}

// applyupdate_fcds returns 0 when all changes are saved; the edit must reach row 1 of the twin's
// own store, and scriptcds1's change log must be empty afterwards.
TEST_F(DesignerScriptHostDb, ApplyUpdateFcdsSavesAgainstTheLastFetchInBothTwins) {
    for (DataStore store : kTwins) {
        MakeHost(store);
        EXPECT_EQ(Text(QString::fromLatin1(kEditFirstName) + "Result := applyupdate_fcds;"), "0");
        EXPECT_EQ(Lines(StoreDb(store), "select name from item where id = 1"), QStringList({"changed"}));
        EXPECT_EQ(designer->scriptcds1.ChangeCount(), 0);
    }
}

// The appended id 1 already exists, so the store refuses the row: applyupdate_fcds returns the one
// refused change, the change stays in scriptcds1's log, and the table keeps its two rows.
TEST_F(DesignerScriptHostDb, ApplyUpdateFcdsCountsARefusedChangeAndKeepsTheLog) {
    MakeHost(DataStore::Hospital);
    EXPECT_EQ(Text(R"(datarequest('select * from item');
fcds.Open;
fcds.Append;
fcds.FieldByName('id').AsInteger := 1;
fcds.FieldByName('name').AsString := 'dup';
fcds.Post;
Result := applyupdate_fcds;)"),
              "1");
    EXPECT_EQ(designer->scriptcds1.ChangeCount(), 1);
    EXPECT_EQ(Lines(his(), "select * from item order by id"), QStringList({"1,his-a", "2,his-b"}));
}

// The EXEC request between the edit and the save does not replace lastFetch, so the save still
// uses the ordered select, and both the edit and the inserted row 7 reach the archive.
TEST_F(DesignerScriptHostDb, ApplyUpdateFcdsAfterAnExecRequestUsesTheFetchBeforeIt) {
    MakeHost(DataStore::Archive);
    EXPECT_EQ(Text(QString::fromLatin1(kEditFirstName) +
                   "datarequest('EXEC insert into item values (7, \"x\")');\nResult := applyupdate_fcds;"),
              "0");
    EXPECT_EQ(Lines(*archive, "select * from item order by id"), QStringList({"1,changed", "7,x"}));
}

// With no datarequest before it, applyupdate_fcds must raise a script exception whose message
// mentions datarequest; the script's own except block catches it and returns the message text.
TEST_F(DesignerScriptHostDb, ApplyUpdateFcdsWithoutAFetchIsAnErrorToTheScript) {
    MakeHost(DataStore::Hospital);
    const QString answer = Text(R"(try
  Result := applyupdate_fcds;
except
  on E: Exception do Result := 'error: ' + E.Message;
end;)");
    EXPECT_TRUE(answer.startsWith("error: ") && answer.contains("datarequest")) << answer.toStdString();
}

TEST_F(DesignerScriptHostDb, ExecSqlRunsOnTheStoresConnectionWithDoubleQuotesMadeSingle) {
    for (DataStore store : kTwins) {
        MakeHost(store);
        // The double quotes in the SQL text must reach the store as single quotes, which the
        // stored value "quoted" shows; the statement uses the :id parameter set just before
        // execsql.
        Run(R"(zquery.SQL.Text := 'update item set name = "quoted" where id = :id';
zquery.ParamByName('id').Value := 1;
execsql;)");
        EXPECT_EQ(Lines(StoreDb(store), "select name from item where id = 1"), QStringList({"quoted"}));
        // ScriptQuery must be on the twin's own connection, which the count of 2 for the hospital
        // or 1 for the archive confirms.
        EXPECT_EQ(designer->ScriptQuery.GetConnection(), &StoreDb(store));
        EXPECT_EQ(Text("zquery.SQL.Text := 'select count(*) as n from item'; zquery.Open;\n"
                       "Result := zquery.FieldByName('n').AsString;"),
                  store == DataStore::Hospital ? "2" : "1");
    }
}

TEST_F(DesignerScriptHostDb, TheArchiveTwinNamesItsPacketRowsZev) {
    MakeHost(DataStore::Archive);
    // In the archive twin the packet functions carry the zev_ prefix: zev_GetDataSet fills fcds2,
    // and zev_UpdateDelta writes its edited delta back to the archive.
    EXPECT_EQ(Text(R"(fcds2.Data := zev_GetDataSet('select * from item');
fcds2.Edit;
fcds2.FieldByName('name').AsString := 'by delta';
fcds2.Post;
zev_UpdateDelta(fcds2.Delta, 'select * from item');
Result := fcds2.FieldByName('name').AsString;)"),
              "by delta");
    EXPECT_EQ(Lines(*archive, "select name from item"), QStringList({"by delta"}));
    // The ds_ forms of the same functions do not exist in this twin, so the script ends with
    // ScriptError.
    EXPECT_THROW(Run("fcds.Data := ds_GetDataSet('select * from item');"), ScriptError);
    EXPECT_THROW(Run("ds_UpdateDelta(fcds2.Delta, 'select * from item');"), ScriptError);
    // update_delta swallows every error, a missing delta included.
    EXPECT_NO_THROW(Run("update_delta(1, 'select * from item');"));
}

TEST_F(DesignerScriptHostDb, FormScriptFindsItsUnitAndFormInTheExchangeFiles) {
    MakeHost(DataStore::Archive);
    QString source;
    QString fileName;
    QFile::remove(ExchangeFilePath(ExchangeFile::Script));
    QFile::remove(ExchangeFilePath(ExchangeFile::ScriptForm));
    // With both exchange files removed, neither the unit source nor the form file can be found,
    // whatever the name.
    EXPECT_FALSE(host->JvInterFMGetUnitSource("any", source));
    EXPECT_FALSE(host->JvInterFMGetDfmFileName("any", fileName));
    for (const auto& [name, text] :
         {std::pair{ExchangeFile::Script, kFormUnit}, {ExchangeFile::ScriptForm, kForm}}) {
        QFile file(ExchangeFilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Once the files exist, the form file name resolves to the script-form exchange path even for
    // an unrelated name such as "Other".
    EXPECT_TRUE(host->JvInterFMGetDfmFileName("Other", fileName));
    EXPECT_EQ(fileName, ExchangeFilePath(ExchangeFile::ScriptForm));
    // Clicking Button1 runs the unit's handler, which fills Label1 from the designer's
    // report_value(1) and the online-id text.
    Modals().expect(QStringLiteral("ScriptForm"), [](QDialog& screen) {
        auto* label = screen.findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_EQ(label->text(), "before");
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        EXPECT_EQ(label->text(), "2021-01-01 {ID-ONLINEID}");
        return int(mrOk);
    });
    // runFormModal returns whatever the dialog callback returns, here mrOk.
    EXPECT_EQ(host->JvInterFM.runFormModal(QStringLiteral("Rodiro-Script.pas")), int(mrOk));
}
