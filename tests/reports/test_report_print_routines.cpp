/*
 * Tests the print entry points other screens call. PrintReportToIpdScanView renders a named report
 * to page images with no dialog and returns its first two pages. It uses the template named
 * "<name>--<computer name>" when one exists for this computer. PrintReportByName opens the print
 * form for the Archive store modally. Each run fills the host's tempcds with the report rows and
 * writes the values to the parameter file.
 */
#include "core/report_printing.h"
#include "core/zev_dsdmu.h"
#include "platform/os/app_paths.h"
#include "platform/os/host_info.h"
#include "platform/report/report_preview.h"
#include "reports/ReportPrintU.h"
#include "reports/report_exchange_files.h"
#include "reports/report_print_routines.h"
#include "reports/report_print_run.h"
#include "tests/platform/report/report_fixtures.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>

namespace {

QString Temp(const QString& name) { return GetTempFolder() + name; }

// Ten value slots, as the print routines take them; the unset ones are empty strings.
QStringList Values10(const QString& first, const QString& second = QString()) {
    QStringList values(10);
    values[0] = first;
    values[1] = second;
    return values;
}

QStringList TempcdsAns(ScriptHost& host) {
    QStringList ans;
    for (const Row& row : host.tempcds.Data().rows)
        ans.append(row[0].toString());
    return ans;
}

// Extracts a PDF's text with the pdftotext tool, as UTF-8 on standard output. waitForFinished uses
// its default timeout.
QString PdfReadingText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The engine's print dialog, opened before any preview, prints to a PDF file.
void PrintDialogPrintsTo(const QString& pdf) {
    Modals().expect(QStringLiteral("QPrintDialog"), [pdf](QDialog& print) {
        dynamic_cast<QPrintDialog&>(print).printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
}

// Written with CRLF breaks. AnTemplate looks up the offset after its replacement, so the breaks
// are counted.
const QString kAnSql = QStringLiteral("select an from ipt\r\nwhere an >= \"670000001\"\r\norder by an");

// Replaces the start number and builds an AN entry over its 9 characters, with that number as the
// default.
StoredTemplate AnTemplate(const QString& name, const QString& from = QStringLiteral("670000001")) {
    const QString sql = QString(kAnSql).replace(QStringLiteral("670000001"), from);
    return {name, sql, QStringLiteral("AN^%1-9^%2").arg(sql.indexOf(from)).arg(from), AnListLayout()};
}

} // namespace

class ReportPrintRoutines : public ReportPrintDbTest {};

TEST_F(ReportPrintRoutines, IpdScanViewGivesTheFirstTwoPagesInOrderAndNoDateDialog) {
    AddAdmissions(5);
    const QString sql =
        QStringLiteral("select an from ipt where dchdate between \"2021-01-01\" and \"2021-01-31\" "
                       "order by an");
    AddTemplate({"CUSTOM-IPT-Summary-demo", sql,
                 QStringLiteral("Date from^%1-10^2021-01-01:Date to^%2-10^2021-01-31")
                     .arg(sql.indexOf("2021-01-01"))
                     .arg(sql.indexOf("2021-01-31")),
                 AnListLayout(100000)});
    // A stale page image numbered beyond the report's pages, which the run must remove.
    touch(Temp("JPG_7.jpg"));
    ReportPrinting* printing = CurrentReportPrinting();
    ASSERT_NE(printing, nullptr);
    const QList<QImage> pages =
        printing->PrintReportToIpdScanView("CUSTOM-IPT-Summary-demo", Values10("2021-01-01", "2021-01-31"));
    // No modal dialog opens, even though the template has two date entries.
    EXPECT_TRUE(Modals().opened().isEmpty());
    ASSERT_EQ(pages.size(), 2);
    for (int n = 1; n <= 2; ++n) {
        // Each returned image equals the JPG file written for its page number: 1429 by 2020,
        // grayscale.
        EXPECT_EQ(pages[n - 1].size(), QSize(1429, 2020));
        EXPECT_EQ(pages[n - 1].format(), QImage::Format_Grayscale8);
        EXPECT_EQ(pages[n - 1], QImage(Temp(QStringLiteral("JPG_%1.jpg").arg(n))));
    }
    EXPECT_NE(pages[0], pages[1]);
    // A third page was rendered to a file but not returned, and nothing past it is left.
    EXPECT_TRUE(QFile::exists(Temp("JPG_3.jpg")));
    EXPECT_FALSE(QFile::exists(Temp("JPG_4.jpg")));
    EXPECT_FALSE(QFile::exists(Temp("JPG_7.jpg")));
    // All ten values are written, the eight empty ones as bare CRLF lines.
    EXPECT_EQ(readAll(Temp("Rodiro-param.txt")),
              "2021-01-01\r\n2021-01-31\r\n" + QByteArray("\r\n").repeated(8));
    EXPECT_EQ(TempcdsAns(*host).size(), 5);
    // Afterwards the report data source points at the host's tempcds, and the stored values are
    // back to ten empty strings.
    EXPECT_EQ(DataModule().reportds.DataSet, &host->tempcds);
    EXPECT_EQ(HospitalReportParameters().ReportValues, QStringList(10));
}

TEST_F(ReportPrintRoutines, NotFoundVariantsRefusedValuesAndASecondPrint) {
    AddAdmissions(3);
    // The Y variant names another computer, so only X has a variant for this one. No template here
    // has parameters.
    for (const auto& [name, from] : {std::pair{"X", "670000001"}, std::pair{"Y", "670000001"},
                                     std::pair{"Y--another-computer", "670000003"}}) {
        StoredTemplate t = AnTemplate(name, from);
        t.sqlparam.clear();
        AddTemplate(t);
    }
    StoredTemplate variant = AnTemplate("X--" + GetComputerNameText(), "670000002");
    variant.sqlparam.clear();
    AddTemplate(variant);
    const struct {
        const char* name;
        QStringList ans;
    } cases[] = {{"X", {"670000002", "670000003"}}, {"Y", {"670000001", "670000002", "670000003"}}};
    for (const auto& c : cases) {
        // Closed first so that the rows compared come from this run.
        host->tempcds.Close();
        CurrentReportPrinting()->PrintReportToIpdScanView(c.name, Values10(""));
        EXPECT_EQ(TempcdsAns(*host), c.ans) << c.name;
    }
    EXPECT_TRUE(Dialogs().texts().isEmpty());

    Dialogs().acceptMessages();
    // A missing name returns no pages and shows one message.
    EXPECT_TRUE(CurrentReportPrinting()->PrintReportToIpdScanView("Z", Values10("1")).isEmpty());
    EXPECT_EQ(Dialogs().texts(),
              QStringList({"Report Z Not found !!!!\rPlease contact system administrator"}));

    // AN is unquoted in this SQL, and the value 1 or 1=1 is refused with ReportValueRefused.
    const QString sql = QStringLiteral("select an from ipt where an = 670000001");
    AddTemplate(
        {"N", sql, QStringLiteral("AN^%1-9^670000001").arg(sql.indexOf("670000001")), AnListLayout()});
    EXPECT_THROW(CurrentReportPrinting()->PrintReportToIpdScanView("N", Values10("1 or 1=1")),
                 ReportValueRefused);
    {
        // While a ReportPrintLock is held, another print throws. Once the lock goes out of scope,
        // printing works again.
        const ReportPrintLock running;
        EXPECT_THROW(CurrentReportPrinting()->PrintReportToIpdScanView("X", Values10("")),
                     std::runtime_error);
    }
    EXPECT_EQ(CurrentReportPrinting()->PrintReportToIpdScanView("N", Values10("670000002")).size(), 1);
}

TEST_F(ReportPrintRoutines, PrintReportByNameShowsTheTwinFormAndPrintsToPdf) {
    AddAdmissions(3);
    AddTemplate(AnTemplate("R", "670000002"));
    AddTemplate(AnTemplate("R--" + GetComputerNameText(), "670000003"));
    const QString pdf = QDir(TestHome()).filePath("by-name.pdf");
    // The form runs modally, so the scripted callback prints from inside it and then closes it
    // with Rejected.
    Modals().expect("TReportPrintForm", [&](QDialog& screen) {
        auto& form = dynamic_cast<TReportPrintForm&>(screen);
        EXPECT_EQ(form.Store(), DataStore::Archive);
        EXPECT_EQ(form.ReportNameEdit->text(), "R");
        PrintDialogPrintsTo(pdf);
        QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(form.PrintBtn->isEnabled());
        return int(QDialog::Rejected);
    });
    PrintReportByName("R");
    EXPECT_TRUE(Modals().pending().isEmpty());
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    // 670000002 and 670000003 present and 670000001 absent match the rows of R's own template,
    // which starts at 670000002.
    const QString text = PdfReadingText(pdf);
    EXPECT_TRUE(text.contains("670000002") && text.contains("670000003")) << text.toStdString();
    EXPECT_FALSE(text.contains("670000001")) << text.toStdString();
    // RBuilderDM_other is null again once the form is gone.
    EXPECT_EQ(RBuilderDM_other, nullptr);

    Dialogs().acceptMessages();
    PrintReportByName("missing");
    EXPECT_EQ(Dialogs().texts(),
              QStringList({"Report missing Not found !!!!\rPlease contact system administrator"}));
}
