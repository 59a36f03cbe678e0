// The script of a template printed from the module report list: the values it reads and the prints
// it asks for while its own print runs.
#include "core/report_printing.h"
#include "platform/os/app_paths.h"
#include "reports/ReportPrintU.h"
#include "reports/report_exchange_files.h"
#include "reports/report_print_run.h"
#include "reports/zev_custom_report_u.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "tests/support/widget_parts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>

namespace {

const QString kReceiptSql = QStringLiteral("select an from ipt where an = \"670000001\"");

// The print form's rows: the template's one parameter, its script given.
StoredTemplate Receipt(const QString& script) {
    return {QStringLiteral("ใบรับเอกสาร"), kReceiptSql,
            QStringLiteral("AN^%1-9^670000001").arg(kReceiptSql.indexOf("670000001")), AnListLayout(),
            script};
}

// A program whose main runs the statements, then files what report_value(1) reads after them.
QString ScriptFilingTheValueAfter(const QString& statements) {
    return QStringLiteral(
               "program receipt;\n"
               "procedure main;\n"
               "begin\n"
               "  %1\n"
               "  zquery.SQL.Text := 'insert into seen (v) values (''' + report_value(1) + ''')';\n"
               "  execsql;\n"
               "end;\n"
               "begin\n"
               "  main;\n"
               "end.\n")
        .arg(statements);
}

class ReportPrintScript : public ReportPrintDbTest {
protected:
    void SetUp() override {
        ReportPrintDbTest::SetUp();
        AddAdmissions(3);
        archive->Execute("create table seen (n int auto_increment primary key, v varchar(20))");
        // the values of the last inpatient print: another patient's
        HospitalReportParameters().ReportValues[0] = QStringLiteral("670000009");
    }
    QStringList Seen() const { return ClientRows("primary", database, "select v from seen order by n"); }

    // The operator picks the template in the module report list and prints it once per value, typing
    // the value into the print form; each print goes to its own PDF file through the print dialog.
    void PrintFromTheList(const QStringList& values) {
        Tzev_custom_report_f list;
        list.show();
        Modals().expect("TReportPrintForm", [&](QDialog& screen) {
            auto& form = dynamic_cast<TReportPrintForm&>(screen);
            form.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            QTreeWidget& tree = *form.cxTreeList1;
            for (const QString& value : values) {
                const QRect cell = tree.visualRect(tree.model()->index(0, 0));
                DoubleClick(tree.viewport(), cell.center());
                QLineEdit* editor = OpenCellEditor(tree);
                if (!editor) {
                    ADD_FAILURE() << "no cell editor";
                    break;
                }
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor, value);
                QTest::keyClick(editor, Qt::Key_Return);
                QApplication::processEvents();
                const QString pdf = QDir(TestHome()).filePath(value + ".pdf");
                Modals().expect("QPrintDialog", [pdf](QDialog& print) {
                    dynamic_cast<QPrintDialog&>(print).printer()->setOutputFileName(pdf);
                    return int(QDialog::Accepted);
                });
                QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
                EXPECT_TRUE(form.PrintBtn->isEnabled());
            }
            QTest::mouseClick(form.SeSkinButton1, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(list.cxButton1, Qt::LeftButton);
        EXPECT_TRUE(Modals().pending().isEmpty());
    }
};

} // namespace

TEST_F(ReportPrintScript, TheArchivePrintsScriptReadsTheValuesOfThatPrint) {
    AddTemplate(Receipt(ScriptFilingTheValueAfter(QString())));
    PrintFromTheList({"670000002", "670000003"});
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(Seen(), QStringList({"670000002", "670000003"}));
    for (const char* an : {"670000002", "670000003"})
        EXPECT_EQ(PdfText(QDir(TestHome()).filePath(QString(an) + ".pdf")).trimmed(), an);
    EXPECT_EQ(ArchiveReportParameters().ReportValues.value(0), "670000003");
    EXPECT_EQ(HospitalReportParameters().ReportValues.value(0), "670000009");
    EXPECT_EQ(&host->Parameters(), &HospitalReportParameters()) << "the host reads its own values again";
}

// A script that asks for another print goes on with its own print; the OPD scan view that the print
// would go to does not exist, so the other print only says so.
TEST_F(ReportPrintScript, APrintAskedForByTheScriptLeavesThePrintOfTheScriptWhole) {
    const QString other = QStringLiteral("select an from ipt where an = \"670000003\"");
    StoredTemplate appointment{"ใบนัด", other,
                               QStringLiteral("AN^%1-9^670000003").arg(other.indexOf("670000003")),
                               AnListLayout(), ScriptFilingTheValueAfter("ShowMessage('ไม่ควรทำงาน');")};
    appointment.module = QStringLiteral("ipd");
    AddTemplate(appointment);
    const struct {
        const char* call;
        QStringList messages;
    } cases[] = {
        {"PrintReportWithParam('ใบนัด', '670000003', 'b');", {NoOpdScanViewMessage}},
        {"PrintReportToPrinterWithParam('ใบนัด', '670000003', 'b', '', '', '', '', '', '', '', '', '');", {}},
    };
    for (const auto& c : cases) {
        archive->Execute("delete from reporttemplate where name = 'ใบรับเอกสาร'");
        archive->Execute("delete from seen");
        AddTemplate(Receipt(ScriptFilingTheValueAfter(c.call)));
        Dialogs().clear();
        Dialogs().acceptMessages();
        PrintFromTheList({"670000002"});
        EXPECT_EQ(Dialogs().texts(), c.messages) << c.call;
        EXPECT_EQ(Seen(), QStringList({"670000002"})) << c.call;
        EXPECT_EQ(PdfText(QDir(TestHome()).filePath("670000002.pdf")).trimmed(), "670000002") << c.call;
        EXPECT_EQ(readAll(ExchangeFilePath(ExchangeFile::Params)), "670000002\r\n") << c.call;
        EXPECT_EQ(readAll(ExchangeFilePath(ExchangeFile::Sql)), kReceiptSql.toUtf8()) << c.call;
        EXPECT_FALSE(QFile::exists(PageImagePath(1))) << c.call;
        EXPECT_EQ(ArchiveReportParameters().ReportValues.value(0), "670000002") << c.call;
        EXPECT_EQ(HospitalReportParameters().ReportValues.value(0), "670000009") << c.call;
        QFile::remove(QDir(TestHome()).filePath("670000002.pdf"));
    }
}
