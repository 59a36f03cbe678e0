/*
 * Tests ScriptHost's script functions through a fixture with a fixed clock, an installed host and
 * two small tables. Run wraps statements into a function F, loads the source into JvInter and
 * calls F. Modals scripts every modal dialog, Dialogs records message boxes and Sent captures the
 * statements sent to the database. The cases cover the identifier tables, date ranges, incyear and
 * replacestr limits, the cursor, Thai money text, dataset lookups and updates, printing, the file
 * dialog and form units with their text encodings.
 */
#include "core/GetDateRangeInputU.h"
#include "core/PickupDialogU.h"
#include "core/data_routines.h"
#include "core/report_printing.h"
#include "core/script_host.h"
#include "core/script_host_rows.h"
#include "platform/db/charset_codec.h"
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
#include <QGuiApplication>
#include <QLabel>

namespace {

class FakeReportPrinting : public ReportPrinting {
public:
    // The IPD view returns no images, and the scan view records the name with its values joined by
    // commas.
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
        // A fixed clock makes date defaults predictable. getdaterange starts from the clock's day.
        SetClock([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 30)); });
        // Later tests read dateselect1 to see what getdaterange stored.
        host = std::make_unique<ScriptHost>(parameters, dateselect1, dateselect2);
        InstallScriptHost(host.get());
        his().Execute("create table item (id int primary key, name varchar(20))");
        his().Execute("insert into item values (1, 'a'), (2, 'b')");
        his().Execute("create table other (id int primary key, name varchar(20))");
        his().Execute("insert into other values (1, 'x')");
    }
    void TearDown() override {
        // The host goes first, before printing and the clock are cleared.
        host.reset();
        InstallReportPrinting(nullptr);
        SetClock({});
        CoreDbTest::TearDown();
    }
    Connection& his() { return *dm->DSDBConnection; }
    // Runs the statements as the body of a function through JvInter and returns its result.
    ScriptValue Run(const QString& body) {
        // The empty main block lets run load the unit, so that F can then be called.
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

// Shows the range the script currently holds, formatted as two dates.
const char* const kShowDates = "Result := FormatDateTime('yyyy-mm-dd', date_result1) + ' ' + "
                               "FormatDateTime('yyyy-mm-dd', date_result2);";

// A form unit with Label1 whose FormCreate runs the statements, and its form.
QByteArray VizorUnit(const QByteArray& formCreate) {
    // The statements are spliced into the body of FormCreate, which the form text binds to
    // OnCreate.
    return R"(unit vizor;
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
)" + formCreate +
           R"(
end;
end.
)";
}

const char* const kVizorForm =
    "object Form1: TForm1\n  OnCreate = FormCreate\n  object Label1: TLabel\n  end\nend\n";

void WriteFile(const QString& path, const QByteArray& text) {
    // Creates any missing parent folders first, and fails the test if the file cannot be opened.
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
    // GetGlobalValue sits one position later in the program table than in the form table.
    EXPECT_EQ(program.indexOf("GetGlobalValue"), form.indexOf("GetGlobalValue") + 1);
}

TEST_F(ScriptHostDb, IdentifiersInAnyCaseAndMissingArgumentsReadEmpty) {
    // Mixed-case identifiers resolve. replacestr with no replacement deletes the text, a new GUID
    // is 38 characters long, and serial numbers count up 1 then 2.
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
    // Until a range is chosen, both dates read as the zero date.
    EXPECT_EQ(Run(kShowDates).toString(), "1899-12-30 1899-12-30");
    Modals().expect("TGetDateRangeInputForm", [](QDialog& screen) {
        auto& form = static_cast<TGetDateRangeInputForm&>(screen);
        // The defaults run from 30 days before the clock's day up to that day.
        EXPECT_EQ(form.dxDateEdit1->date(), QDate(2024, 2, 9));
        EXPECT_EQ(form.dxDateEdit2->date(), QDate(2024, 3, 10));
        return EndDialog(screen, {CloseBy::Button, "SeSkinButton1"});
    });
    EXPECT_TRUE(Run("Result := getdaterange;").toBoolean());
    Modals().expect("TGetDateRangeInputForm", [](QDialog& screen) {
        auto& form = static_cast<TGetDateRangeInputForm&>(screen);
        form.dxDateEdit1->setDate(QDate(2020, 1, 1));
        // Cancel answers false and keeps the earlier range, not the date edited in the form.
        return EndDialog(screen, {CloseBy::Button, "SeSkinButton2"});
    });
    EXPECT_FALSE(Run("Result := getdaterange;").toBoolean());
    EXPECT_EQ(Run(kShowDates).toString(), "2024-02-09 2024-03-10");
    // The chosen start is stored at midnight into the fixture's dateselect1.
    EXPECT_EQ(dateselect1, QDateTime(QDate(2024, 2, 9), QTime(0, 0)));
}

TEST_F(ScriptHostDb, IncYearCutsTheDayToTheNewMonthAndKeepsTheTime) {
    // Adding a year to a leap day gives the 28th, while adding four years keeps the 29th, and the
    // time of day is unchanged.
    EXPECT_EQ(Run("Result := FormatDateTime('yyyy-mm-dd hh:nn', incyear(EncodeDate(2024, 2, 29) + "
                  "EncodeTime(13, 45, 0, 0), 1));")
                  .toString(),
              "2025-02-28 13:45");
    EXPECT_EQ(Run("Result := FormatDateTime('yyyy-mm-dd hh:nn', incyear(EncodeDate(2024, 2, 29) + "
                  "EncodeTime(13, 45, 0, 0), 4));")
                  .toString(),
              "2028-02-29 13:45");
}

// A count beyond 32 bits was cut to its low bits (2^32 + 1 became one year).
TEST_F(ScriptHostDb, IncYearWithACountBeyond32BitsIsTheScriptsRangeError) {
    // A count outside the signed 32-bit range raises ERangeError, which the script can catch. -1
    // goes back one year, and 7975 reaches year 9999.
    const struct {
        const char* count;
        const char* answer;
    } cases[] = {
        {"4294967297", "ERangeError"},  {"2147483648", "ERangeError"}, {"-2147483649", "ERangeError"},
        {"-4294967295", "ERangeError"}, {"-1", "2023-01-15"},          {"7975", "9999-01-15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QStringLiteral("try\n  Result := FormatDateTime('yyyy-mm-dd', "
                                     "incyear(EncodeDate(2024, 1, 15), %1));\nexcept\n  on E: Exception do "
                                     "Result := E.ClassName;\nend;")
                          .arg(QLatin1String(c.count)))
                      .toString(),
                  c.answer)
            << c.count;
    // Left uncaught, the error reaches C++ as a ScriptError whose message names the function and
    // the count.
    try {
        Run("Result := incyear(EncodeDate(2024, 1, 15), 4294967297);");
        ADD_FAILURE() << "answered";
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().contains("incyear") && e.message().contains("4294967297")) << e.what();
    }
}

// The script string cap is 16 Mi characters: 1 Mi "a" each made 16 characters long reaches it.
TEST_F(ScriptHostDb, ReplaceStrPastTheStringCapIsTheScriptsRangeError) {
    // With a 16-character replacement the result is exactly 16777216 characters and allowed, while
    // 17 goes past the cap.
    const struct {
        int newLength;
        const char* answer;
    } cases[] = {{16, "16777216"}, {17, "ERangeError"}, {64, "ERangeError"}};
    for (const auto& c : cases)
        EXPECT_EQ(Run(QStringLiteral("S := StringOfChar('a', 1048576);\ntry\n  Result := "
                                     "IntToStr(Length(replacestr(S, 'a', StringOfChar('b', %1))));\nexcept\n"
                                     "  on E: Exception do Result := E.ClassName;\nend;")
                          .arg(c.newLength))
                      .toString(),
                  c.answer)
            << c.newLength;
    try {
        Run("S := StringOfChar('a', 1048576); Result := replacestr(S, 'a', StringOfChar('b', 17));");
        ADD_FAILURE() << "answered";
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().contains("replacestr")) << e.what();
    }
}

TEST_F(ScriptHostDb, SetCursorBusyShowsTheHourglassUntilFalse) {
    const struct {
        const char* call;
        bool busy;
    } steps[] = {
        {"setcursorbusy(True)", true},   {"setcursorbusy(True)", true},  {"setcursorbusy(False)", false},
        {"setcursorbusy(False)", false}, {"setcursorbusy(1 = 1)", true}, {"setcursorbusy(0)", false},
    };
    // Two Trues are undone by one False, so calls do not nest. A boolean expression and 0 are
    // accepted as well.
    for (const auto& step : steps) {
        Run(QLatin1String(step.call) + u';');
        const QCursor* cursor = QGuiApplication::overrideCursor();
        EXPECT_EQ(cursor != nullptr, step.busy) << step.call;
        if (cursor) {
            EXPECT_EQ(cursor->shape(), Qt::WaitCursor) << step.call;
        }
    }
    // An override set before the script is replaced by the hourglass, and False then leaves no
    // override at all.
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    Run("setcursorbusy(True);");
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Run("setcursorbusy(False);");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "false gives the default cursor back";
}

TEST_F(ScriptHostDb, MoneyToThaiStringReadsTheAmountInThaiWords) {
    const struct {
        const char* amount;
        QString text;
    } cases[] = {
        {"1", "หนึ่งบาท"},
        {"21.25", "ยี่สิบเอ็ดบาท ยี่สิบห้าสตางค์"},
        {"'1234.50'", "หนึ่งพันสองร้อยสามสิบสี่บาท ห้าสิบสตางค์"},
        {"1000000", "หนึ่งล้านบาท"},
        {"0", ""},
        {"-5", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            Run(QStringLiteral("Result := MoneyToThaiString(%1);").arg(QLatin1String(c.amount))).toString(),
            c.text)
            << c.amount;
}

TEST_F(ScriptHostDb, Fcds2FindKeySearchesTheCurrentIndexAndMovesToTheRow) {
    // fcds2 reads BCDS2. The key is looked up on the current index, name, and the lookup is
    // case-sensitive, so 'B' misses. A miss leaves the current row at id 1.
    dm->BCDS2.SetData(HisGetDataSet("select * from item order by id"));
    dm->BCDS2.SetIndexFieldNames("name");
    const char* find = "if fcds2_findkey(%1) then Result := fcds2.FieldByName('id').AsString "
                       "else Result := 'none ' + fcds2.FieldByName('id').AsString;";
    const struct {
        const char* key;
        const char* answer;
    } cases[] = {{"'b'", "2"}, {"'a'", "1"}, {"'c'", "none 1"}, {"'B'", "none 1"}};
    for (const auto& c : cases)
        EXPECT_EQ(Run(QString::fromLatin1(find).arg(QLatin1String(c.key))).toString(), c.answer) << c.key;
    dm->BCDS2.SetIndexFieldNames("id");
    // After switching the index to id, the integer key 2 finds its row.
    EXPECT_EQ(Run(QString::fromLatin1(find).arg(2)).toString(), "2");
}

TEST_F(ScriptHostDb, PickupListOfNoRowsAnswersTheEmptyTextOnOk) {
    // An empty list closed with OK answers the empty text.
    Modals().expect("TPickupDialog", [](QDialog& screen) {
        EXPECT_EQ(static_cast<TPickupDialog&>(screen).dxPickEdit1->count(), 0);
        return EndDialog(screen, {CloseBy::Button, "Button1"});
    });
    EXPECT_EQ(Run("Result := '[' + getpickuplist('select name from item where id > 5') + ']';").toString(),
              "[]");
}

TEST_F(ScriptHostDb, ApplyUpdatesSendOnlyChangesAndKeepTheLogWhenTheServerRefuses) {
    dm->BCDS2.SetData(HisGetDataSet("select * from item"));
    // With no change made, the apply sends nothing.
    EXPECT_TRUE(Sent([&] { Run("applyupdate_fcds2;"); }).isEmpty());

    // The insert repeats id 1, so the server refuses it. The message starts with the refusal text
    // for one change and includes the server's reason. The change stays in BCDS1's log, and the
    // table keeps its rows.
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
    // The change is written to other, where fcds3's rows came from, even after datarequest has
    // loaded item. Rows from a select with no table fail to apply, and the change stays in the
    // log.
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
    // update_delta swallows the failure to write back to a select with no table, while
    // Vizor_UpdateDelta raises it into the script.
    const QString edit = QStringLiteral("fcds.Data := Vizor_GetDataSet('select 1 as a');\n"
                                        "fcds.Edit; fcds.FieldByName('a').AsInteger := 2; fcds.Post;\n");
    EXPECT_EQ(Run(edit + "update_delta(fcds.Delta, 'select 1 as a'); Result := 'went on';").toString(),
              "went on");
    EXPECT_THROW(Run(edit + "Vizor_UpdateDelta(fcds.Delta, 'select 1 as a');"), ScriptError);
}

TEST_F(ScriptHostDb, ExecSqlSendsTheScriptsTextUnchanged) {
    // Exactly one statement is sent, with its double quotes unchanged.
    const QStringList sent =
        Sent([&] { Run("zquery.SQL.Text := 'update item set name = \"q\" where id = 1'; execsql;"); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].trimmed(), "update item set name = \"q\" where id = 1");
    EXPECT_EQ(HisLines("select name from item where id = 1"), QStringList({"q"}));
}

TEST_F(ScriptHostDb, RowsWithoutEffectSucceedAndSendNothing) {
    // report_value and preset_value are 1-based, so 1 reads ReportValues[0] and 10 reads
    // PresetValues[9]. 11 and 0 give empty values, as does GetGlobalValue in the program table.
    // SetGlobalValue is absent from that table, so calling it throws.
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
    // With no printing installed, the message is shown and the script continues.
    Dialogs().acceptMessages();
    Run("PrintReportWithParam('ใบนัด', 1, 'b', 3);");
    EXPECT_EQ(Dialogs().texts(), QStringList({NoOpdScanViewMessage}));
    FakeReportPrinting printing;
    InstallReportPrinting(&printing);
    EXPECT_EQ(Run("PrintReportWithParam('ใบนัด', 1, 'b', 3, 4, 5, 6, 7, 8, 9, 10, 11); Result := 'went on';")
                  .toString(),
              "went on");
    // Only the ten values after the name reach the printing, so the eleventh is dropped, and no
    // further message is shown.
    EXPECT_EQ(printing.printed, QStringList({"ใบนัด:1,b,3,4,5,6,7,8,9,10"}));
    EXPECT_EQ(Dialogs().texts().size(), 1);
}

TEST_F(ScriptHostDb, FileOpenDialogTakesTheScriptsFilterPairs) {
    // Each "name|patterns" pair becomes "name (patterns)", with ';' replaced by a blank. A
    // rejected dialog answers empty text.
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
    // Both lookups answer false while no vizor files exist.
    EXPECT_FALSE(host->JvInterFmGetUnitSource(QStringLiteral("any"), source));
    EXPECT_FALSE(host->JvInterFmGetDfmFileName(QStringLiteral("any"), form));
    // 'k' keeps its last value, while 'K' is stored as a separate key, which is why the dataset
    // holds two records. A missing key reads as null and shows a message naming the key.
    WriteFile(AppDataFile(QStringLiteral("vizor.pas")), VizorUnit(R"(  SetGlobalValue('k', 'one');
  SetGlobalValue('k', 'two');
  SetGlobalValue('K', 'three');
  Label1.Caption := VarToStr(GetGlobalValue('k')) + '|' + IntToStr(Ord(VarIsNull(GetGlobalValue('none'))));)"));
    WriteFile(AppDataFile(QStringLiteral("vizor.dfm")), kVizorForm);
    // Any unit name maps to vizor.dfm in the application data folder.
    EXPECT_TRUE(host->JvInterFmGetDfmFileName(QStringLiteral("any"), form));
    EXPECT_EQ(form, AppDataFile(QStringLiteral("vizor.dfm")));
    QString caption;
    Modals().expect("ScriptForm", [&](QDialog& screen) {
        caption = screen.findChild<QLabel*>(QStringLiteral("Label1"))->text();
        return int(mrOk);
    });
    Dialogs().acceptMessages();
    // The name "other" still runs the vizor unit.
    EXPECT_EQ(host->JvInterFm.runFormModal(QStringLiteral("other")), mrOk);
    EXPECT_EQ(caption, "two|1");
    EXPECT_EQ(Dialogs().texts(), QStringList({"Global Value not found or not set none"}));
    EXPECT_EQ(host->GlobalDataset.RecordCount(), 2);

    // JvInterpreterFm1 looks for vizor_script/.pas. A missing file answers false, and a folder at
    // that path throws ScriptError.
    EXPECT_FALSE(host->JvInterpreterFm1GetUnitSource(QStringLiteral("vizor"), source));
    QDir().mkpath(AppDataFile(QStringLiteral("vizor_script/.pas")));
    EXPECT_THROW(host->JvInterpreterFm1GetUnitSource(QStringLiteral("vizor"), source), ScriptError);
}

// The unit files are the program's 8-bit Thai text, or UTF-8 when they start with its byte-order mark.
TEST_F(ScriptHostDb, VizorUnitsAreReadInTis620UnlessMarkedUtf8) {
    // Each interpreter reads the same Thai caption from both encodings. Only the byte-order mark
    // selects UTF-8.
    const QString thai = QStringLiteral("ผู้ป่วยใน ๑๒๓ ฿");
    const QByteArray unit = VizorUnit("  Label1.Caption := 'THAI';");
    const struct {
        const char* name;
        QByteArray start;
        QByteArray text;
    } encodings[] = {
        {"tis-620", "", CharsetCodec::ForName("tis620").encode(thai)},
        {"utf-8 with its mark", "\xEF\xBB\xBF", thai.toUtf8()},
    };
    const struct {
        const char* name;
        ScriptFormInterpreter& interpreter;
        QString unit;
        QString form;
    } interpreters[] = {
        {"JvInterFm", host->JvInterFm, "vizor.pas", "vizor.dfm"},
        {"JvInterpreterFm1", host->JvInterpreterFm1, "vizor_script/.pas", "vizor_script/.dfm"},
    };
    for (const auto& i : interpreters)
        for (const auto& e : encodings) {
            // THAI is replaced with the encoded bytes, so the file bytes differ for each encoding
            // while the expected caption stays the same.
            WriteFile(AppDataFile(i.unit), e.start + QByteArray(unit).replace("THAI", e.text));
            WriteFile(AppDataFile(i.form), kVizorForm);
            QString caption;
            Modals().expect("ScriptForm", [&](QDialog& screen) {
                caption = screen.findChild<QLabel*>(QStringLiteral("Label1"))->text();
                return int(mrOk);
            });
            EXPECT_EQ(i.interpreter.runFormModal(QStringLiteral("any")), mrOk) << i.name << ", " << e.name;
            EXPECT_EQ(caption, thai) << i.name << ", " << e.name;
        }
}
