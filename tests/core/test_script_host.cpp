#include "core/GetDateRangeInputU.h"
#include "core/PickupDialogU.h"
#include "core/data_routines.h"
#include "core/report_printing.h"
#include "core/script_host.h"
#include "core/script_host_rows.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/script/script_date_format.h"
#include "tests/core/core_fixture.h"
#include "tests/core/dialog_driver.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>

namespace {

class FakeReportPrinting : public ReportPrinting {
public:
    QList<QImage> PrintReportToIpdScanView(const QString&, const QStringList&) override { return {}; }
    void PrintReportToScanView(const QString& name, const QStringList& values10) override {
        printed.append(name + u':' + values10.join(u','));
    }
    QStringList printed;
};

class ScriptHostDb : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        SetClock([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 30)); });
        host = std::make_unique<ScriptHost>(parameters, dateselect1, dateselect2);
        InstallScriptHost(host.get());
        his().Execute("create table item (id int primary key, name varchar(20))");
        his().Execute("insert into item values (1, 'a'), (2, 'b')");
        his().Execute("create table other (id int primary key, name varchar(20))");
        his().Execute("insert into other values (1, 'x')");
    }
    void TearDown() override {
        host.reset();
        InstallReportPrinting(nullptr);
        SetClock({});
        CoreDbTest::TearDown();
    }
    Connection& his() { return *dm->DSDBConnection; }
    // Runs the statements as the body of a function through JvInter and returns its result.
    ScriptValue Run(const QString& body) {
        host->JvInter.setSource(
            QStringLiteral("function F: Variant;\nvar S: string;\nbegin\n%1\nend;\nbegin\nend.\n").arg(body));
        host->JvInter.run();
        return host->JvInter.call(QStringLiteral("F"));
    }
    QStringList HisLines(const char* sql) {
        QStringList lines;
        for (const Row& row : his().Open(QString::fromLatin1(sql)).rows) {
            QStringList cells;
            for (const DbValue& v : row)
                cells.append(v.toString());
            lines.append(cells.join(u','));
        }
        return lines;
    }

    ReportParameters parameters;
    QDateTime dateselect1;
    QDateTime dateselect2;
    std::unique_ptr<ScriptHost> host;
};

const char* const kShowDates = "Result := FormatDateTime('yyyy-mm-dd', date_result1) + ' ' + "
                               "FormatDateTime('yyyy-mm-dd', date_result2);";

void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

} // namespace

TEST(ScriptHostRows, FortyFourIdentifiersTheTwoTablesDifferingInThree) {
    QStringList program, form;
    for (const auto& row : ScriptHostRows(ScriptHostTable::Program))
        program += row.identifiers;
    for (const auto& row : ScriptHostRows(ScriptHostTable::Form))
        form += row.identifiers;
    EXPECT_EQ(program.size(), 43);
    EXPECT_EQ(form.size(), 43);
    EXPECT_TRUE(program.contains("ExportDatasetToExcel") && !form.contains("ExportDatasetToExcel"));
    EXPECT_TRUE(form.contains("SetGlobalValue") && !program.contains("SetGlobalValue"));
    EXPECT_EQ(program.indexOf("GetGlobalValue"), form.indexOf("GetGlobalValue") + 1);
}

TEST_F(ScriptHostDb, IdentifiersInAnyCaseAndMissingArgumentsReadEmpty) {
    EXPECT_EQ(Run("fcds.Data := ViZoR_gEtDaTaSeT('select * from item order by id');\n"
                  "Result := IntToStr(FCDS.RecordCount) + fCdS.FieldByName('name').AsString;")
                  .toString(),
              "2a");
    EXPECT_EQ(Run("Result := REPLACESTR('a-b-c', '-', '+') + '|' + replacestr('abc', 'b');").toString(),
              "a+b+c|ac");
    EXPECT_EQ(Run("Result := IntToStr(Length(get_new_guid));").toString(), "38");
    EXPECT_EQ(Run("Result := IntToStr(getserialnumber('vn')) + IntToStr(getserialnumber('vn'));").toString(),
              "12");
}

TEST_F(ScriptHostDb, DateRangeKeepsTheZeroDateUntilChosenAndItsDatesOnCancel) {
    EXPECT_EQ(Run(kShowDates).toString(), "1899-12-30 1899-12-30");
    Modals().expect("TGetDateRangeInputForm", [](QDialog& screen) {
        auto& form = static_cast<TGetDateRangeInputForm&>(screen);
        EXPECT_EQ(form.dxDateEdit1->date(), QDate(2024, 2, 9));
        EXPECT_EQ(form.dxDateEdit2->date(), QDate(2024, 3, 10));
        return EndDialog(screen, {CloseBy::Button, "SeSkinButton1"});
    });
    EXPECT_TRUE(Run("Result := getdaterange;").toBoolean());
    Modals().expect("TGetDateRangeInputForm", [](QDialog& screen) {
        auto& form = static_cast<TGetDateRangeInputForm&>(screen);
        form.dxDateEdit1->setDate(QDate(2020, 1, 1));
        return EndDialog(screen, {CloseBy::Button, "SeSkinButton2"});
    });
    EXPECT_FALSE(Run("Result := getdaterange;").toBoolean());
    EXPECT_EQ(Run(kShowDates).toString(), "2024-02-09 2024-03-10");
    EXPECT_EQ(dateselect1, QDateTime(QDate(2024, 2, 9), QTime(0, 0)));
}

TEST_F(ScriptHostDb, IncYearCutsTheDayToTheNewMonthAndKeepsTheTime) {
    EXPECT_EQ(Run("Result := FormatDateTime('yyyy-mm-dd hh:nn', incyear(EncodeDate(2024, 2, 29) + "
                  "EncodeTime(13, 45, 0, 0), 1));")
                  .toString(),
              "2025-02-28 13:45");
    EXPECT_EQ(Run("Result := FormatDateTime('yyyy-mm-dd hh:nn', incyear(EncodeDate(2024, 2, 29) + "
                  "EncodeTime(13, 45, 0, 0), 4));")
                  .toString(),
              "2028-02-29 13:45");
}

TEST_F(ScriptHostDb, PickupListOfNoRowsAnswersTheEmptyTextOnOk) {
    Modals().expect("TPickupDialog", [](QDialog& screen) {
        EXPECT_EQ(static_cast<TPickupDialog&>(screen).dxPickEdit1->count(), 0);
        return EndDialog(screen, {CloseBy::Button, "Button1"});
    });
    EXPECT_EQ(Run("Result := '[' + getpickuplist('select name from item where id > 5') + ']';").toString(),
              "[]");
}

TEST_F(ScriptHostDb, ApplyUpdatesSendOnlyChangesAndKeepTheLogWhenTheServerRefuses) {
    dm->BCDS2.SetData(HisGetDataSet("select * from item"));
    EXPECT_TRUE(Sent([&] { Run("applyupdate_fcds2;"); }).isEmpty());

    const ScriptValue refused = Run(R"(datarequest('select * from item');
fcds.Append;
fcds.FieldByName('id').AsInteger := 1;
fcds.FieldByName('name').AsString := 'dup';
fcds.Post;
try
  applyupdate_fcds;
  Result := 'saved';
except
  on E: Exception do Result := E.Message;
end;)");
    EXPECT_TRUE(refused.toString().startsWith(RefusedChangesMessage(1, QString())))
        << refused.toString().toStdString();
    EXPECT_TRUE(refused.toString().contains("Duplicate")) << refused.toString().toStdString();
    EXPECT_EQ(dm->BCDS1.ChangeCount(), 1);
    EXPECT_EQ(HisLines("select * from item order by id"), QStringList({"1,a", "2,b"}));
}

TEST_F(ScriptHostDb, Fcds3ChangesGoToTheTableTheirColumnsCameFrom) {
    dm->FCDS3.SetData(HisGetDataSet("select * from other"));
    Run(R"(datarequest('select * from item');
fcds3.Edit;
fcds3.FieldByName('name').AsString := 'y';
fcds3.Post;
applyupdate_fcds3;)");
    EXPECT_EQ(HisLines("select * from other"), QStringList({"1,y"}));
    EXPECT_EQ(HisLines("select * from item order by id"), QStringList({"1,a", "2,b"}));
    EXPECT_EQ(dm->FCDS3.ChangeCount(), 0);

    dm->FCDS3.SetData(HisGetDataSet("select 1 as id, 'z' as name"));
    EXPECT_THROW(Run("fcds3.Edit; fcds3.FieldByName('name').AsString := 'q'; fcds3.Post; applyupdate_fcds3;"),
                 ScriptError);
    EXPECT_EQ(dm->FCDS3.ChangeCount(), 1);
}

TEST_F(ScriptHostDb, UpdateDeltaSwallowsWhatVizorUpdateDeltaLetsThrough) {
    const QString edit = QStringLiteral("fcds.Data := Vizor_GetDataSet('select 1 as a');\n"
                                        "fcds.Edit; fcds.FieldByName('a').AsInteger := 2; fcds.Post;\n");
    EXPECT_EQ(Run(edit + "update_delta(fcds.Delta, 'select 1 as a'); Result := 'went on';").toString(),
              "went on");
    EXPECT_THROW(Run(edit + "Vizor_UpdateDelta(fcds.Delta, 'select 1 as a');"), ScriptError);
}

TEST_F(ScriptHostDb, ExecSqlSendsTheScriptsTextUnchanged) {
    const QStringList sent =
        Sent([&] { Run("zquery.SQL.Text := 'update item set name = \"q\" where id = 1'; execsql;"); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].trimmed(), "update item set name = \"q\" where id = 1");
    EXPECT_EQ(HisLines("select name from item where id = 1"), QStringList({"q"}));
}

TEST_F(ScriptHostDb, RowsWithoutEffectSucceedAndSendNothing) {
    parameters.ReportValues[0] = QStringLiteral("แรก");
    parameters.PresetValues[9] = QStringLiteral("สิบ");
    QStringList sent = Sent([&] {
        EXPECT_EQ(
            Run("PrintReportToPrinterWithParam('r', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);\n"
                "encrypt_password('secret'); ExportDatasetToExcel(fcds); resyncvn; CreateDatasetReport;\n"
                "ShowOPDPatientFindDialog; RunVizor_ScriptProgram('x'); ShowDebugText('t');\n"
                "setstatuslabel('s'); setprogressbar(5);\n"
                "Result := report_value(1) + '|' + preset_value(10) + '|' + "
                "IntToStr(Ord(VarIsEmpty(report_value(11))))"
                " + IntToStr(Ord(VarIsEmpty(preset_value(0)))) + "
                "IntToStr(Ord(VarIsEmpty(GetGlobalValue('x'))));")
                .toString(),
            "แรก|สิบ|111");
    });
    EXPECT_TRUE(sent.isEmpty()) << sent.join('\n').toStdString();
    EXPECT_THROW(Run("SetGlobalValue('k', 'v');"), ScriptError);
}

TEST_F(ScriptHostDb, PrintReportWithParamGoesToTheInstalledPrintingOrShowsTheMessage) {
    Dialogs().acceptMessages();
    Run("PrintReportWithParam('ใบนัด', 1, 'b', 3);");
    EXPECT_EQ(Dialogs().texts(), QStringList({NoOpdScanViewMessage}));
    FakeReportPrinting printing;
    InstallReportPrinting(&printing);
    EXPECT_EQ(Run("PrintReportWithParam('ใบนัด', 1, 'b', 3, 4, 5, 6, 7, 8, 9, 10, 11); Result := 'went on';")
                  .toString(),
              "went on");
    EXPECT_EQ(printing.printed, QStringList({"ใบนัด:1,b,3,4,5,6,7,8,9,10"}));
    EXPECT_EQ(Dialogs().texts().size(), 1);
}

TEST_F(ScriptHostDb, FileOpenDialogTakesTheScriptsFilterPairs) {
    const QString chosen = TestHome() + QStringLiteral("/scan.txt");
    WriteFile(chosen, "x");
    Modals().expect("QFileDialog", [&](QDialog& screen) {
        auto& dialog = static_cast<QFileDialog&>(screen);
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Text (*.txt *.log)", "all (*.*)"}));
        dialog.selectFile(chosen);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(Run("Result := fileopendialog('Text|*.txt;*.log|all|*.*');").toString(), chosen);
    Modals().expect("QFileDialog", [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(Run("Result := fileopendialog('all|*.*');").toString(), "");
}

TEST_F(ScriptHostDb, FormScriptsKeepGlobalsAndReadVizorBesideTheProgram) {
    QString source;
    QString form;
    EXPECT_FALSE(host->JvInterFmGetUnitSource(QStringLiteral("any"), source));
    EXPECT_FALSE(host->JvInterFmGetDfmFileName(QStringLiteral("any"), form));
    WriteFile(AppDataFile(QStringLiteral("vizor.pas")), R"(unit vizor;
interface
uses SysUtils, Forms, StdCtrls;
type
  TForm1 = class(TForm)
    Label1: TLabel;
  public
    procedure FormCreate(Sender: TObject);
  end;
var
  Form1: TForm1;
implementation
procedure TForm1.FormCreate(Sender: TObject);
begin
  SetGlobalValue('k', 'one');
  SetGlobalValue('k', 'two');
  SetGlobalValue('K', 'three');
  Label1.Caption := VarToStr(GetGlobalValue('k')) + '|' + IntToStr(Ord(VarIsNull(GetGlobalValue('none'))));
end;
end.
)");
    WriteFile(AppDataFile(QStringLiteral("vizor.dfm")), "object Form1: TForm1\n  OnCreate = FormCreate\n"
                                                        "  object Label1: TLabel\n  end\nend\n");
    EXPECT_TRUE(host->JvInterFmGetDfmFileName(QStringLiteral("any"), form));
    EXPECT_EQ(form, AppDataFile(QStringLiteral("vizor.dfm")));
    QString caption;
    Modals().expect("ScriptForm", [&](QDialog& screen) {
        caption = screen.findChild<QLabel*>(QStringLiteral("Label1"))->text();
        return int(mrOk);
    });
    Dialogs().acceptMessages();
    EXPECT_EQ(host->JvInterFm.runFormModal(QStringLiteral("other")), mrOk);
    EXPECT_EQ(caption, "two|1");
    EXPECT_EQ(Dialogs().texts(), QStringList({"Global Value not found or not set none"}));
    EXPECT_EQ(host->GlobalDataset.RecordCount(), 2);

    EXPECT_FALSE(host->JvInterpreterFm1GetUnitSource(QStringLiteral("vizor"), source));
    QDir().mkpath(AppDataFile(QStringLiteral("vizor_script/.pas")));
    EXPECT_THROW(host->JvInterpreterFm1GetUnitSource(QStringLiteral("vizor"), source), ScriptError);
}
