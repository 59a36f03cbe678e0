// Printing from the module report list to a CUPS queue: the preview's Print opens the print dialog
// as the operator left it before the preview.
#include "reports/ReportPrintU.h"
#include "reports/zev_custom_report_u.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/private_cups.h"
#include "tests/support/qstring_print.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace {

// Runs a command-line tool until it ends, within waitForFinished's default timeout, and returns
// only its standard output.
QString Output(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks up a widget of the print dialog by object name; a missing or hidden one throws, which
// stops the check instead of dereferencing null.
template <typename T> T* Shown(QDialog& dialog, const char* name) {
    T* part = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!part || !part->isVisible())
        throw std::logic_error(std::string("no shown component ") + name);
    return part;
}

// Types the value as an operator would: Ctrl+A selects the old number, the digits replace it, and
// Tab leaves the field so the spin box takes the value.
void TypeNumber(QSpinBox* spin, int value) {
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::number(value));
    QTest::keyClick(spin, Qt::Key_Tab);
}

// What the print dialog shows: printer, page range and copies.
struct DialogChoice {
    QString printer;
    bool pageRange = false;
    int from = 0;
    int to = 0;
    int copies = 0;
    // The defaulted comparison lets EXPECT_EQ compare all five fields, and the operator<< below
    // prints both sides when they differ.
    bool operator==(const DialogChoice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DialogChoice& c) {
    return out << c.printer.toStdString() << (c.pageRange ? " pages " : " all ") << c.from << "-" << c.to
               << " x" << c.copies;
}

class QtPrintDialogDriver {
public:
    // The dialog is shown and exposed first so that the clicks reach visible widgets.
    explicit QtPrintDialogDriver(QDialog& dialog) : m_dialog(dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // the copies and the page range stand behind "Options >>"
        for (QPushButton* button : m_dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Options >>"))
                QTest::mouseClick(button, Qt::LeftButton);
    }
    // Reads every part through Shown, so it works only after the constructor has expanded the
    // options.
    DialogChoice shown() const {
        return {Shown<QComboBox>(m_dialog, "printers")->currentText(),
                Shown<QRadioButton>(m_dialog, "printRange")->isChecked(),
                Shown<QSpinBox>(m_dialog, "from")->value(), Shown<QSpinBox>(m_dialog, "to")->value(),
                Shown<QSpinBox>(m_dialog, "copies")->value()};
    }
    void choose(const DialogChoice& c) {
        QComboBox* printers = Shown<QComboBox>(m_dialog, "printers");
        // Steps down one entry at a time, at most count times, until the chosen printer is
        // current.
        for (int i = 0; i < printers->count() && printers->currentText() != c.printer; ++i)
            QTest::keyClick(printers, Qt::Key_Down);
        QTest::mouseClick(Shown<QRadioButton>(m_dialog, "printRange"), Qt::LeftButton);
        TypeNumber(Shown<QSpinBox>(m_dialog, "to"), c.to);
        TypeNumber(Shown<QSpinBox>(m_dialog, "from"), c.from);
        TypeNumber(Shown<QSpinBox>(m_dialog, "copies"), c.copies);
    }
    // Returns the dialog's result, which the modal handlers below return in turn.
    int print() {
        QDialogButtonBox* box = m_dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return m_dialog.result();
    }

private:
    QDialog& m_dialog;
};

class ReportPrinter : public ReportPrintDbTest {
protected:
    void SetUp() override {
        // The two queues are set up before the base fixture and removed after it.
        cups = std::make_unique<PrivateCups>(QStringList{"quoralis-a", "quoralis-b"});
        ReportPrintDbTest::SetUp();
    }
    void TearDown() override {
        ReportPrintDbTest::TearDown();
        cups.reset();
    }
    std::unique_ptr<PrivateCups> cups;
};

} // namespace

TEST_F(ReportPrinter, ThePreviewsPrintOpensOnThePrinterPagesAndCopiesChosenBefore) {
    AddAdmissions(8);
    AddTemplate({"รายชื่อผู้ป่วย", "select an from ipt order by an", QString(), AnListLayout(100000)});
    // Printer quoralis-b, pages 2 to 3, two copies.
    const DialogChoice chosen{"quoralis-b", true, 2, 3, 2};
    DialogChoice reopened;
    // Each expectation is registered before the click that opens its dialog. The form's Print
    // first brings the print dialog, where the choice is made. The preview's Print later reopens
    // it, and there the shown state is only read.
    Modals().expect("TReportPrintForm", [&](QDialog& screen) {
        auto& form = dynamic_cast<TReportPrintForm&>(screen);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        Modals().expect("QPrintDialog", [&](QDialog& dialog) {
            QtPrintDialogDriver driver(dialog);
            driver.choose(chosen);
            EXPECT_EQ(driver.shown(), chosen);
            return driver.print();
        });
        Modals().expect("ReportPreviewDialog", [&](QDialog& preview) {
            Modals().expect("QPrintDialog", [&](QDialog& dialog) {
                QtPrintDialogDriver driver(dialog);
                reopened = driver.shown();
                return driver.print();
            });
            preview.show();
            QTest::mouseClick(preview.findChild<QPushButton*>("PrintButton"), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
        QTest::mouseClick(form.SeSkinButton1, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    Tzev_custom_report_f list;
    list.show();
    QTest::mouseClick(list.cxButton1, Qt::LeftButton);
    // Every expected dialog was opened, and no message box text was recorded.
    EXPECT_TRUE(Modals().pending().isEmpty());
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(reopened, chosen);

    // The job reaches only quoralis-b, with two copies. Its PDF has the two chosen pages, holding
    // admission numbers 670000003 to 670000006.
    ASSERT_TRUE(cups->waitForJobs("quoralis-b", 1)) << cups->log().toStdString();
    const QStringList jobs = cups->jobFiles("quoralis-b");
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(cups->jobFiles("quoralis-a").isEmpty());
    EXPECT_EQ(PrivateCups::copiesOf(jobs[0]), "2");
    // The failure message runs pdfinfo a second time, and only when the expectation fails.
    EXPECT_TRUE(Output("pdfinfo", {jobs[0]}).contains(QRegularExpression("Pages: +2\\n")))
        << Output("pdfinfo", {jobs[0]}).toStdString();
    EXPECT_EQ(Output("pdftotext", {"-raw", jobs[0], "-"}).simplified(),
              "670000003 670000004 670000005 670000006");
}
