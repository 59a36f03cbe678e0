/*
 * Tests the report print form for both data stores. PrepareReport finds a stored template and
 * fills the tree with one row per parameter: value in column 0, caption in column 1. It opens the
 * date range dialog only in the cases shown. Print binds the edited values, runs the SQL and
 * writes the values to the parameter file. It then shows the print dialog, followed by the preview
 * or the chosen PDF. Modals() scripts each modal dialog by class name, and Dialogs() records
 * message boxes, so each test checks both what was shown and what was left unanswered.
 */
#include "core/GetDateRangeInputU.h"
#include "core/report_printing.h"
#include "core/zev_dsdmu.h"
#include "platform/os/app_paths.h"
#include "platform/report/report_preview.h"
#include "reports/ReportPrintU.h"
#include "reports/report_print_run.h"
#include "tests/platform/report/report_fixtures.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "tests/support/widget_parts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>

namespace {

// Holds two dates and a like pattern. DateParams looks up their offsets here, so the two must
// change together.
const QString kDateSql =
    QStringLiteral("select an from ipt where dchdate between \"2021-01-01\" and \"2021-01-31\" "
                   "and an like \"6700%\" order by an");

// Builds caption^offset-length^default entries joined by ':'. A non-empty third argument adds a
// Like entry over the four characters of 6700, with that argument as its default.
QString DateParams(const QString& third = QString()) {
    QString list = QStringLiteral("Date from^%1-10^2021-01-01:Date to^%2-10^2021-01-31")
                       .arg(kDateSql.indexOf("2021-01-01"))
                       .arg(kDateSql.indexOf("2021-01-31"));
    if (!third.isEmpty())
        list += QStringLiteral(":Like^%1-4^%2").arg(kDateSql.indexOf("6700")).arg(third);
    return list;
}

// Scripts the next date range dialog. It sets both dates only when from is valid, then closes the
// dialog with result as its modal result.
void AnswerDates(int result, const QDate& from = {}, const QDate& to = {}) {
    Modals().expect("TGetDateRangeInputForm", [=](QDialog& screen) {
        auto& dialog = dynamic_cast<TGetDateRangeInputForm&>(screen);
        if (from.isValid()) {
            dialog.dxDateEdit1->setDate(from);
            dialog.dxDateEdit2->setDate(to);
        }
        return result;
    });
}

// Returns the point in viewport coordinates, as the mouse helpers below expect when given
// tree.viewport().
QPoint CellCentre(QTreeWidget& tree, int row, int column) {
    return tree.visualRect(tree.model()->index(row, column)).center();
}

// The print of the shown form: the engine's print dialog is accepted, then the preview is closed.
void ExpectPrintToScreen() {
    Modals().expect("QPrintDialog", [](QDialog&) { return int(QDialog::Accepted); });
    Modals().expect("ReportPreviewDialog", [](QDialog&) { return int(QDialog::Accepted); });
}

// Walks reportcds from its first row to the end, so its cursor is left at the end.
QStringList ReportAns() {
    QStringList ans;
    ClientDataSet& rows = DataModule().reportcds;
    for (rows.First(); !rows.Eof(); rows.Next())
        ans.append(rows.FieldByName("an").AsString());
    return ans;
}

} // namespace

class ReportPrintForm : public ReportPrintDbTest {};

TEST_F(ReportPrintForm, PrepareFillsTheNodesAndAsksForDatesOnlyForTwoDateDefaults) {
    // OnlineId is global state used to fill {onlineid}. It is cleared at the end so other tests
    // see it empty.
    OnlineId = QStringLiteral("ONLINE-7");
    AddTemplate({"D", kDateSql, DateParams(), AnListLayout()});
    // O's first default is not zero-padded and its third is a placeholder. Its case below expects
    // no date dialog and the filled-in online id.
    AddTemplate({"O", kDateSql, DateParams("{onlineid}").replace("2021-01-01", "2021-1-1"), AnListLayout()});
    const struct {
        const char* name;
        int answer; // -1: no dialog
        QStringList values;
    } cases[] = {
        {"D", mrOk, {"2022-03-04", "2022-05-06"}},
        {"D", mrCancel, {"2021-01-01", "2021-01-31"}},
        {"O", -1, {"2021-1-1", "2021-01-31", "ONLINE-7"}},
    };
    for (const auto& c : cases) {
        // Cancel keeps the template's defaults even though the dialog's dates are set; Ok takes
        // them.
        if (c.answer >= 0)
            AnswerDates(c.answer, QDate(2022, 3, 4), QDate(2022, 5, 6));
        TReportPrintForm form(DataStore::Hospital);
        form.PrepareReport(c.name);
        EXPECT_EQ(form.NodeValues(), c.values) << c.name;
        // Each scripted dialog has been used up.
        EXPECT_TRUE(Modals().pending().isEmpty());
    }
    TReportPrintForm form(DataStore::Hospital);
    EXPECT_EQ(form.cxTreeList1->headerItem()->text(0), "Value");
    form.PrepareReport("O");
    EXPECT_EQ(form.cxTreeList1->topLevelItem(2)->text(1), "Like");
    EXPECT_EQ(form.ListBox1->count(), 3);
    // The stored parameter list uses ':' between fields and keeps the placeholder as written,
    // while the node value shown has it filled in.
    EXPECT_EQ(HospitalReportParameters().ReportParamList[2],
              QStringLiteral("Like:%1-4:{onlineid}").arg(kDateSql.indexOf("6700")));
    // An unknown name throws, with the name in the message.
    try {
        form.PrepareReport("none");
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Report Not Found none");
    }
    OnlineId.clear();
}

TEST_F(ReportPrintForm, PresetValuesUnlessTheTemplateIgnoresThem) {
    StoredTemplate taking{"P", kDateSql, DateParams("6700"), AnListLayout()};
    StoredTemplate ignoring = taking;
    ignoring.name = "I";
    ignoring.ignorePresets = "Y";
    AddTemplate(taking);
    AddTemplate(ignoring);
    // Both templates have two dates, so each opens the date dialog, which is answered with Cancel.
    // The preset in slot 2 replaces the default 6700 with 67 for P. I, marked to ignore presets,
    // keeps 6700.
    for (const auto& [name, third] : {std::pair{"P", "67"}, std::pair{"I", "6700"}}) {
        AnswerDates(mrCancel);
        HospitalReportParameters().PresetValues[2] = "67";
        TReportPrintForm form(DataStore::Hospital);
        form.PrepareReport(name);
        EXPECT_EQ(form.NodeValues()[2], third) << name;
    }
}

TEST_F(ReportPrintForm, HospitalPrintShowsEachValueLastFirstTheTwinNone) {
    AddAdmissions(2);
    AddTemplate({"M", kDateSql, DateParams("6700"), AnListLayout()});
    // The same template runs for Hospital and Archive. Only Hospital shows each value in a
    // message, last value first.
    for (const DataStore store : {DataStore::Hospital, DataStore::Archive}) {
        Dialogs().clear();
        Dialogs().acceptMessages();
        AnswerDates(mrCancel);
        TReportPrintForm form(store);
        form.PrepareReport("M");
        int pages = 0;
        Modals().expect("QPrintDialog", [](QDialog&) { return int(QDialog::Accepted); });
        // The preview's page count is read before it closes; the two admissions fit on one page.
        Modals().expect("ReportPreviewDialog", [&](QDialog& screen) {
            pages = dynamic_cast<ReportPreviewDialog&>(screen).pageCount();
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(Dialogs().texts(), store == DataStore::Hospital
                                         ? QStringList({"6700", "2021-01-31", "2021-01-01"})
                                         : QStringList());
        EXPECT_EQ(DataModule().reportcds.RecordCount(), 2);
        // Values are kept in template order in the store's parameters and written one per CRLF
        // line to the parameter file.
        EXPECT_EQ(ReportParametersOf(store).ReportValues.mid(0, 3),
                  QStringList({"2021-01-01", "2021-01-31", "6700"}));
        EXPECT_EQ(readAll(GetTempFolder() + "Rodiro-param.txt"), "2021-01-01\r\n2021-01-31\r\n6700\r\n");
    }
}

TEST_F(ReportPrintForm, PrintIsEnabledAgainAfterAFailingQueryOrARefusedValue) {
    // F's SQL fails at the server. V's one parameter (offset 25, length 2, over the 10 of limit)
    // is given a value with a statement separator, which is refused.
    AddTemplate({"F", "select nothing from nowhere", "", AnListLayout()});
    AddTemplate({"V", "select an from ipt limit 10", "N^25-2^10", AnListLayout()});
    for (const auto& [name, value] : {std::pair{"F", ""}, std::pair{"V", "1; drop table ipt"}}) {
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReportPrintForm form(DataStore::Archive);
        form.PrepareReport(name);
        // F has no parameters, so its tree has no row to edit.
        if (form.cxTreeList1->topLevelItemCount() > 0)
            form.cxTreeList1->topLevelItem(0)->setText(0, value);
        // Either failure must show exactly one error box, leave no wait cursor set and enable
        // Print again.
        QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(form.PrintBtn->isEnabled()) << name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ASSERT_EQ(Dialogs().requests().size(), 1) << name;
        EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
    }
    // ipt still exists after V's value.
    EXPECT_EQ(dm->DSDBConnection->Open("select count(*) from ipt").rows.size(), 1u);
}

TEST_F(ReportPrintForm, ASubReportOnLinkThreeShowsTheRowsItsCodeFetched) {
    // pttype gives the sub-report three rows, one of which the report's own code filters out.
    dm->DSDBConnection->Execute("create table pttype (pttype char(2), name varchar(50))");
    dm->DSDBConnection->Execute("insert into pttype values ('10', 'Alpha'), ('20', 'Beta'), ('30', 'Gamma')");
    ReportTemplate layout = NewReportLayout();
    layout.pipeline.clear();
    // The layout's code replaces the SQL of data link 3 before printing. A sub-report built by
    // LinkItemsSubReport for the name field sits in band 1.
    layout.code =
        QStringLiteral("procedure ReportBeforePrint;\nbegin\n  ChangeDBPipeLineLink3SQL('select name from "
                       "pttype where pttype <> \"20\" order by pttype');\nend;\n");
    layout.bands[1].components = {LinkItemsSubReport(QStringLiteral("name"), 0, 0, 150000)};
    AddTemplate({"L", "select 1 as n", "", layout});
    for (const DataStore store : {DataStore::Hospital, DataStore::Archive}) {
        Dialogs().acceptMessages();
        const QString pdf = QDir(TestHome()).filePath(store == DataStore::Hospital ? "h.pdf" : "a.pdf");
        TReportPrintForm form(store);
        form.PrepareReport("L");
        // Printing to a PDF file skips the preview, so the print dialog is the last modal opened.
        Modals().expect("QPrintDialog", [pdf](QDialog& print) {
            dynamic_cast<QPrintDialog&>(print).printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
        EXPECT_EQ(Modals().opened().last(), "QPrintDialog");
        const QString text = PdfText(pdf);
        // Alpha and Gamma present and Beta absent show that the rows came from the SQL the code
        // set.
        EXPECT_TRUE(text.contains("Alpha") && text.contains("Gamma")) << text.toStdString();
        EXPECT_FALSE(text.contains("Beta")) << text.toStdString();
        EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('\n').toStdString();
    }
}

TEST_F(ReportPrintForm, TheOperatorEditsTheValuesByMouseAndKeysAndThePrintTakesThem) {
    AddAdmissions(6);
    const QString sql = QStringLiteral("select an from ipt where an between \"670000001\" and \"670000009\" "
                                       "and spclty in (\"02\") order by an");
    // Ward codes are written in double quotes in the template, and the Wards entry spans the four
    // characters of "02".
    const QString params = QStringLiteral("From^%1-9^670000001:To^%2-9^670000009:Wards^%3-4^\"02\"")
                               .arg(sql.indexOf("670000001"))
                               .arg(sql.indexOf("670000009"))
                               .arg(sql.indexOf("\"02\""));
    AddTemplate({"E", sql, params, AnListLayout()});
    for (const DataStore store : {DataStore::Hospital, DataStore::Archive}) {
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReportPrintForm form(store);
        form.PrepareReport("E");
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTreeWidget& tree = *form.cxTreeList1;

        // a double-click on the row's caption opens its value
        DoubleClick(tree.viewport(), CellCentre(tree, 0, 1));
        QLineEdit* editor = OpenCellEditor(tree);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "670000001");
        // The click was on the caption in column 1, yet the editor sits over the value in column
        // 0.
        EXPECT_EQ(editor->geometry().center().x(), CellCentre(tree, 0, 0).x());
        // Ctrl+A selects the old value so that typing replaces it. Return here, and Enter below,
        // both commit and close the editor.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "670000002");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(OpenCellEditor(tree), nullptr);

        // F2 on the current row
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, 1, 1));
        // The click on the caption made row 1 current, and F2 edits that row's value.
        QTest::keyClick(&tree, Qt::Key_F2);
        editor = OpenCellEditor(tree);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "670000004");
        QTest::keyClick(editor, Qt::Key_Enter);
        QApplication::processEvents();

        // typing on the current row replaces its value; Print is clicked while the editor is open
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, 2, 0));
        // A printable key on the current row opens the editor with that character in place of the
        // value, and the rest of the list is typed after it.
        QTest::keyClick(&tree, '\'');
        editor = OpenCellEditor(tree);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "01','02'");

        // Print is clicked with the editor still open, so the typed value must be committed and
        // used.
        ExpectPrintToScreen();
        const QStringList sent = Sent([&] { QTest::mouseClick(form.PrintBtn, Qt::LeftButton); });
        EXPECT_EQ(form.NodeValues(), QStringList({"670000002", "670000004", "'01','02'"}));
        EXPECT_EQ(tree.topLevelItem(0)->text(1), "From");
        EXPECT_EQ(tree.topLevelItem(2)->text(1), "Wards");
        EXPECT_TRUE(Modals().pending().isEmpty()) << Dialogs().texts().join('\n').toStdString();
        EXPECT_EQ(ReportAns(), QStringList({"670000002", "670000003", "670000004"}));
        // Values are sent single-quoted, and the typed list is passed through as written.
        EXPECT_TRUE(sent.join('\n').contains("between '670000002' and '670000004' and spclty in ('01','02')"))
            << sent.join('\n').toStdString();
        EXPECT_EQ(readAll(GetTempFolder() + "Rodiro-param.txt"), "670000002\r\n670000004\r\n'01','02'\r\n");
        form.close();
    }
}

TEST_F(ReportPrintForm, TheCaptionsAreNeverEdited) {
    AddTemplate({"C", "select an from ipt limit 10", "Rows^25-2^10", AnListLayout()});
    TReportPrintForm form(DataStore::Archive);
    form.PrepareReport("C");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTreeWidget& tree = *form.cxTreeList1;
    tree.setCurrentIndex(tree.model()->index(0, 1));
    // F2 and a typed character both open an editor, but on the value. Escape discards it, so
    // neither the caption nor the value 10 changes.
    for (const auto key : {Qt::Key_F2, Qt::Key_X}) {
        QTest::keyClick(&tree, key);
        QLineEdit* editor = OpenCellEditor(tree);
        ASSERT_NE(editor, nullptr);
        EXPECT_NE(editor->text(), "Rows");
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    }
    EXPECT_EQ(tree.topLevelItem(0)->text(1), "Rows");
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "10");
}

TEST_F(ReportPrintForm, PrintShowsTheEnginesPrintDialogFirstThenThePreviewOrTheChosenFile) {
    AddAdmissions(3);
    // From starts at offset 31, the first digit after the opening quote, and spans 9 characters.
    AddTemplate({"R", "select an from ipt where an > \"670000001\" order by an", "From^31-9^670000001",
                 AnListLayout()});
    const QString pdf = QDir(TestHome()).filePath("printed.pdf");
    // Cases run in order. A rejected print dialog opens nothing more. An accepted one without a
    // file shows the preview. One given a PDF file name writes the file without a preview.
    const struct {
        int dialog;
        bool toFile;
        QStringList opened;
    } cases[] = {
        {QDialog::Rejected, false, {"QPrintDialog"}},
        {QDialog::Accepted, false, {"QPrintDialog", "ReportPreviewDialog"}},
        {QDialog::Accepted, true, {"QPrintDialog"}},
    };
    for (const auto& c : cases) {
        TReportPrintForm form(DataStore::Archive);
        form.PrepareReport("R");
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QStringList opened;
        Modals().expect("QPrintDialog", [&](QDialog& screen) {
            auto& dialog = dynamic_cast<QPrintDialog&>(screen);
            // The dialog must offer printing to a file.
            EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
            if (c.toFile)
                dialog.printer()->setOutputFileName(pdf);
            opened.append("QPrintDialog");
            return c.dialog;
        });
        if (c.opened.contains("ReportPreviewDialog"))
            Modals().expect("ReportPreviewDialog", [&](QDialog& screen) {
                opened.append("ReportPreviewDialog");
                EXPECT_EQ(dynamic_cast<ReportPreviewDialog&>(screen).pageCount(), 1);
                return int(QDialog::Accepted);
            });
        QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(Modals().pending().isEmpty());
        // The PDF exists only after the third case, because the earlier cases never name it.
        EXPECT_EQ(QFile::exists(pdf), c.toFile);
        EXPECT_TRUE(form.PrintBtn->isEnabled());
        form.close();
    }
    // The file from the last case holds the rows after 670000001, one per line.
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("670000002\n670000003")) << text.toStdString();
    EXPECT_FALSE(text.contains("670000001")) << text.toStdString();
}
