/*
 * Checks the report functions that run SQL on the test connection. A fixture table pttype holds
 * codes 10, 20 and 30 named A, B and C. The tests cover the values the scalar SQL functions give
 * on a hit, no row, NULL or an error. They also cover how GetMultipleList quotes the ticked names,
 * and that ChangeReportSQL fills the installed script host's ReportCDS. ChangeDBPipeLineLink3SQL
 * fills link 3 of the innermost ReportRunScope, which must exist or the render raises ReportError.
 */
#include "core/MultipleListQueryU.h"
#include "core/report_printing.h"
#include "core/script_host.h"
#include "platform/report/report_error.h"
#include "reports/report_run_scope.h"
#include "tests/core/core_fixture.h"
#include "tests/core/dialog_driver.h"
#include "tests/platform/report/report_fixtures.h"
#include "tests/reports/report_function_run.h"
#include "tests/support/modal_script.h"

namespace {

class ReportFunctionsDb : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        dm->DSDBConnection->Execute("create table pttype (pttype char(2), name varchar(50))");
        dm->DSDBConnection->Execute("insert into pttype values ('10', 'A'), ('20', 'B'), ('30', 'C')");
    }
};

// Builds a layout whose main pipeline is cleared and whose band 1 holds only the sub-report from
// LinkItemsSubReport on field name. The given code is the report script.
ReportTemplate ItemsLayout(const QString& code) {
    ReportTemplate layout = NewReportLayout();
    layout.code = code;
    layout.pipeline.clear();
    const ReportComponent sub = LinkItemsSubReport(QStringLiteral("name"), 0, 0, 150000);
    layout.bands[1].components = {sub};
    return layout;
}

// Owns one dataset per link pipeline. pointers() hands them to ReportRunScope zero-based, while
// pipelines() binds LinkPipelineName(n) to links[n - 1], so link 3 is links[2].
struct LinkModule {
    ClientDataSet links[LinkPipelineCount];
    ReportRunScope::LinkDataSets pointers() {
        ReportRunScope::LinkDataSets all{};
        for (int n = 0; n < LinkPipelineCount; ++n)
            all[size_t(n)] = &links[n];
        return all;
    }
    ReportPipelines pipelines() {
        ReportPipelines bound;
        for (int n = 1; n <= LinkPipelineCount; ++n)
            bound.bind(LinkPipelineName(n), links[n - 1]);
        return bound;
    }
};

// Collects the text of every component named Item, across all pages, in document order.
QStringList Items(const ReportDocument& document) {
    QStringList texts;
    for (const auto& [page, text] : TextsOf(document, QStringLiteral("Item")))
        texts.append(text.text);
    return texts;
}

// Fills link 3 with every name except code 20, so a run that uses it prints A then C.
const QString kFillLink3 =
    QStringLiteral("procedure ReportBeforePrint;\nbegin\n  ChangeDBPipeLineLink3SQL('select name from pttype "
                   "where pttype <> \"20\" "
                   "order by pttype');\nend;\n");

} // namespace

// GetSQLIntegerData and GetSQLDoubleData give 0, and GetSQLStringData gives empty text, for no
// row, NULL or bad SQL. GetSQLDateData on error prints 1899-12-30, the zero date. HospitalName is
// empty while opdconfig does not exist. GetSQLSubQueryData single-quotes rows and joins them with
// commas. GetListFromQuery ends every row, the last included, with CR LF.
TEST_F(ReportFunctionsDb, SqlValuesAnswerZeroOrEmptyOnNoRowNullAndErrors) {
    const struct {
        const char* expression;
        const char* printed;
    } cases[] = {
        {"IntToStr(GetSQLIntegerData('select 42'))", "42"},
        {"IntToStr(GetSQLIntegerData('select pttype from pttype where name = \"none\"'))", "0"},
        {"IntToStr(GetSQLIntegerData('select null'))", "0"},
        {"IntToStr(GetSQLIntegerData('selec 1'))", "0"},
        {"FloatToStr(GetSQLDoubleData('select 2.5'))", "2.5"},
        {"FloatToStr(GetSQLDoubleData('select * from no_such_table'))", "0"},
        {"'[' + GetSQLStringData('select name from pttype where pttype = \"30\"') + ']'", "[C]"},
        {"'[' + GetSQLStringData('select null') + GetSQLStringData('selec') + ']'", "[]"},
        {"FormatDateTime('yyyy-mm-dd hh:nn', GetSQLDateData('select cast(\"2024-02-29 13:45\" as "
         "datetime)'))",
         "2024-02-29 13:45"},
        {"FormatDateTime('yyyy-mm-dd', GetSQLDateData('selec'))", "1899-12-30"},
        {"'[' + HospitalName + ']'", "[]"},
        {"GetSQLSubQueryData('select name from pttype order by pttype')", "'A','B','C'"},
        {"IntToStr(Ord(GetListFromQuery('select name from pttype order by pttype') = "
         "'A'#13#10'B'#13#10'C'#13#10))",
         "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedValue(QString::fromUtf8(c.expression)), QString::fromUtf8(c.printed))
            << c.expression;
    // Once opdconfig holds a row, HospitalName prints it.
    dm->DSDBConnection->Execute("create table opdconfig (hospitalname varchar(100))");
    dm->DSDBConnection->Execute("insert into opdconfig values ('โรงพยาบาลทดสอบ')");
    EXPECT_EQ(PrintedValue(QStringLiteral("HospitalName")), "โรงพยาบาลทดสอบ");
    // Unlike the scalar functions, GetSQLSubQueryData raises ReportError on bad SQL instead of
    // giving a fallback.
    EXPECT_THROW(PrintedValue(QStringLiteral("GetSQLSubQueryData('selec 1')")), ReportError);
}

TEST_F(ReportFunctionsDb, GetMultipleListQuotesTheTickedItemsWhateverClosesTheDialog) {
    // Adds a fourth name, list index 3, that holds a single quote, a double quote and a backslash,
    // so the quoting of the result can be checked.
    dm->DSDBConnection->Execute("insert into pttype values ('40', 'O''Ne\"il\\\\x')");
    const struct {
        QList<int> ticked;
        DialogEnding ending;
        const char* printed;
    } cases[] = {
        {{}, {CloseBy::Button, "cxButton1"}, ""},
        {{0, 2}, {CloseBy::Button, "cxButton1"}, "\"A\",\"C\""},
        {{0, 2}, {CloseBy::CloseWindow}, "\"A\",\"C\""},
        {{3}, {CloseBy::Button, "cxButton1"}, "\"ONeil\\\\x\""},
    };
    // An empty tick list prints nothing between the brackets. Closing by the window still returns
    // the ticked A and C. The fourth name is shown as stored, but the result drops both quote
    // characters, doubles the backslash and wraps the name in double quotes.
    for (const auto& c : cases) {
        QStringList shown;
        Modals().expect("TMultipleListQueryForm", [&](QDialog& screen) {
            auto& form = static_cast<TMultipleListQueryForm&>(screen);
            for (int i = 0; i < form.ListBox->count(); ++i)
                shown.append(form.ListBox->item(i)->text());
            for (int i : c.ticked)
                form.ListBox->item(i)->setCheckState(Qt::Checked);
            return EndDialog(screen, c.ending);
        });
        EXPECT_EQ(PrintedValue(QStringLiteral(
                      "'[' + GetMultipleList('select name from pttype order by pttype') + ']'")),
                  QStringLiteral("[%1]").arg(QString::fromUtf8(c.printed)));
        EXPECT_EQ(shown, QStringList({"A", "B", "C", "O'Ne\"il\\x"}));
    }
}

// ChangeReportSQL keeps pttype above 10, so B and C print and ReportCDS holds 2 records. Once the
// host is uninstalled, the same render raises ReportError.
TEST_F(ReportFunctionsDb, ChangeReportSqlFillsTheHostsReportDatasetBeforeTheRowsPrint) {
    QDateTime d1, d2;
    ReportParameters parameters;
    ScriptHost host(parameters, d1, d2);
    InstallScriptHost(&host);
    ReportTemplate layout = NewReportLayout();
    layout.code = QStringLiteral("procedure ReportBeforePrint;\nbegin\n  ChangeReportSQL('select name from "
                                 "pttype where pttype > \"10\"');\nend;\n");
    layout.bands[1].components = {
        MakeDBText(QStringLiteral("Name"), QStringLiteral("name"), 0, 0, 40000, 4000)};
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), host.ReportCDS);
    QStringList printed;
    for (const auto& [page, text] : TextsOf(RenderWithFunctions(layout, pipelines), QStringLiteral("Name")))
        printed.append(text.text);
    EXPECT_EQ(printed, QStringList({"B", "C"}));
    EXPECT_EQ(host.ReportCDS.RecordCount(), 2);
    InstallScriptHost(nullptr);
    EXPECT_THROW(RenderWithFunctions(layout, pipelines), ReportError);
}

// With no script, link 3 stays empty; with kFillLink3 it prints A and C. In the nested scope,
// outer link 3 is closed first, so its staying inactive proves the SQL went only to the inner
// scope's link 3. The inner scope's other links stay closed. Leaving the block restores the outer
// scope as innermost.
TEST_F(ReportFunctionsDb, LinkPipelineSqlFillsTheInnermostRunningReportsDataset) {
    LinkModule outer;
    const ReportPipelines outerPipelines = outer.pipelines();
    const ReportRunScope outerScope(outer.pointers());
    EXPECT_TRUE(Items(RenderWithFunctions(ItemsLayout(QString()), outerPipelines)).isEmpty());
    EXPECT_EQ(Items(RenderWithFunctions(ItemsLayout(kFillLink3), outerPipelines)), QStringList({"A", "C"}));
    {
        LinkModule inner;
        const ReportRunScope innerScope(inner.pointers());
        outer.links[2].Close();
        RenderWithFunctions(ItemsLayout(kFillLink3), inner.pipelines());
        EXPECT_EQ(inner.links[2].RecordCount(), 2);
        EXPECT_FALSE(outer.links[2].Active());
        for (int n : {0, 1, 3})
            EXPECT_FALSE(inner.links[n].Active());
    }
    EXPECT_EQ(ReportRunScope::Innermost(), &outerScope);
}

// With no scope registered, the render raises ReportError and the bound link 3 dataset is never
// opened.
TEST_F(ReportFunctionsDb, LinkPipelineSqlOutsideEveryScopeStopsTheReport) {
    LinkModule module;
    ASSERT_EQ(ReportRunScope::Innermost(), nullptr);
    EXPECT_THROW(RenderWithFunctions(ItemsLayout(kFillLink3), module.pipelines()), ReportError);
    EXPECT_FALSE(module.links[2].Active());
}
