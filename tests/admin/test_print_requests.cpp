/*
 * Tests the print-request register (Trequest_f) and its editor (Tzev_user_request_print_f) against
 * a database holding two patients. The editor is opened directly or, from the register, as a
 * scripted modal. Typing an HN adds a document row to its grid, and its buttons save, close or
 * delete the request together with its rows in zev_user_request_print and
 * zev_user_request_print_detail. Printing goes through PrintRequestForm, whose PDF is read back
 * with pdftotext and compared through Letters. Triggers created from a second session make the
 * server refuse writes, to show that a failed save or delete leaves both tables and the editor as
 * they were.
 */
#include "admin/print_request_form.h"
#include "admin/request_u.h"
#include "admin/zev_user_request_print_u.h"
#include "core/PatientSearchU.h"
#include "platform/report/report_preview.h"
#include "reports/myRapFuncs.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

// Thai letters as a PDF's text gives them back: without blanks, without the vowel and tone marks
// above and below the line and without the fonts' positioned variants of them.
QString Letters(const QString& text) {
    // Both the PDF text and the expected phrases pass through this, so a mark dropped or split on
    // either side cannot cause a mismatch; only base letters, digits and other symbols are
    // compared, with blanks removed.
    QString letters;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x0E33) { // sara am, which a font may draw as nikhahit and sara aa
            letters += QChar(0x0E32);
            continue;
        }
        const bool mark = u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E) ||
                          (u >= 0xF700 && u <= 0xF71A);
        if (!c.isSpace() && !mark)
            letters += c;
    }
    return letters;
}

// Asks pdftotext for UTF-8 on standard output ("-"); a 30-second timeout or a non-zero exit fails
// the test but still returns whatever output was read.
QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Two archive patients; requests by "somchai" on the workstation "pc-test".
class PrintRequestsTest : public AdminDbTest {
protected:
    // RegisterMyRapFuncs runs before any report is built. The host name and HnLength are globals
    // set for the screens under test; HnLength 6 matches the six-digit HNs inserted here, and
    // TearDown resets both before the base teardown.
    void SetUp() override {
        AdminDbTest::SetUp();
        RegisterMyRapFuncs();
        archive->Execute(QStringLiteral("insert into zev_patient (patient_id, hn, pname, fname, lname) values"
                                        " (1, '000001', 'นาย', 'สมชาย', 'ใจดี'),"
                                        " (2, '000002', 'นาง', 'สมศรี', 'มีสุข')"));
        ComputerHostName = QStringLiteral("pc-test");
        HnLength = 6;
    }
    void TearDown() override {
        HnLength = 0;
        ComputerHostName.clear();
        AdminDbTest::TearDown();
    }

    // An empty id opens a new request and "1" opens the stored one. flgn is set before show and
    // shows up as the user column of the saved rows.
    std::unique_ptr<Tzev_user_request_print_f> OpenEditor(const QString& id) {
        auto editor = std::make_unique<Tzev_user_request_print_f>();
        editor->flgn = QStringLiteral("somchai");
        editor->fuser_request_print_id = id;
        editor->show();
        return editor;
    }
    // The editor that the register opens: the body drives it once it shows.
    void ExpectEditor(std::function<void(Tzev_user_request_print_f&)> body) {
        // body is copied into the handler because it runs later, when a register button opens the
        // editor.
        Modals().expect(QStringLiteral("Tzev_user_request_print_f"), [body](QDialog& dialog) {
            auto& editor = dynamic_cast<Tzev_user_request_print_f&>(dialog);
            editor.show();
            body(editor);
            return editor.result();
        });
    }
    // The preview of the printed form, one page; counted.
    void ExpectPreview(int& previews) {
        // previews is captured by reference and must outlive the click that shows the preview;
        // each call handles exactly one preview.
        Modals().expect(QStringLiteral("ReportPreviewDialog"), [&previews](QDialog& preview) {
            EXPECT_EQ(dynamic_cast<ReportPreviewDialog&>(preview).pageCount(), 1);
            ++previews;
            return int(QDialog::Accepted);
        });
    }
    // Clears the box and then sends the HN one key click at a time, so the editor reacts as it
    // would to typing; toLatin1 is enough for digits.
    static void TypeHn(Tzev_user_request_print_f& editor, const QString& hn) {
        editor.hn_select->clear();
        for (const QChar c : hn)
            QTest::keyClick(editor.hn_select, c.toLatin1());
    }
    // Ordered by detail id, so documents come back in the order they were added.
    QStringList Documents() const {
        return Rows(
            QStringLiteral("select user_request_print_detail_id, user_request_print_id, user_id, hn, vn,"
                           " spclty, an, request_date from zev_user_request_print_detail order by 1"));
    }
    QStringList Requests() const {
        return Rows(QStringLiteral("select * from zev_user_request_print order by 1"));
    }
};

// One request goes through its whole life: created in the editor with three documents and saved
// with printing, listed in the register, printed to PDF, previewed from the register, then
// deleted.
TEST_F(PrintRequestsTest, ARequestIsCreatedFilledSavedPrintedAndDeletedWithItsDocuments) {
    int previews = 0;
    {
        auto editor = OpenEditor(QString());
        EXPECT_EQ(editor->windowTitle(), "zev_user_request_print_f");
        // A new request on an empty table is numbered 1 before it is saved.
        EXPECT_EQ(editor->fuser_request_print_id, "1");
        EXPECT_EQ(editor->request_date->date(), kNow.date());
        editor->print_detail->setPlainText(QStringLiteral("ส่งต่อโรงพยาบาลจังหวัด"));
        struct Typed {
            QString hn;
            int documents;
        };
        // HNs typed in turn, with the grid size after each: an unknown HN adds nothing, and the
        // same HN twice gives two rows, so repeats are kept.
        for (const Typed& t :
             {Typed{"999999", 0}, Typed{"000001", 1}, Typed{"000001", 2}, Typed{"000002", 3}}) {
            TypeHn(*editor, t.hn);
            EXPECT_EQ(editor->cxGrid1->Model()->rowCount(), t.documents) << t.hn.toStdString();
        }
        EXPECT_EQ(editor->cxGrid1->Model()->DisplayText(2, 1), "000002");
        // With the box checked, saving also prints, which the queued preview handler counts.
        editor->cxCheckBox1->setChecked(true);
        ExpectPreview(previews);
        QTest::mouseClick(editor->cxButton2, Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(previews, 1);
    }
    // Request row: id, user, reason, request time, status N, workstation and an empty last column.
    EXPECT_EQ(Requests(), QStringList{"1|somchai|ส่งต่อโรงพยาบาลจังหวัด|2024-03-15 10:20:30|N|pc-test|"});
    // vn, spclty and an stay NULL for documents added by HN; every document carries the request's
    // id, user and time.
    const QStringList documents{"1|1|somchai|000001|NULL|NULL|NULL|2024-03-15 10:20:30",
                                "2|1|somchai|000001|NULL|NULL|NULL|2024-03-15 10:20:30",
                                "3|1|somchai|000002|NULL|NULL|NULL|2024-03-15 10:20:30"};
    EXPECT_EQ(Documents(), documents);

    Trequest_f requests;
    requests.show();
    EXPECT_EQ(requests.windowTitle(), "แจ้งความต้องการ ขอปริ้นเอกสาร");
    EXPECT_EQ(requests.cxDateEdit1->date(), kNow.date());
    // cxButton2 is hidden in the register, but its click handler is called directly below.
    EXPECT_FALSE(requests.cxButton2->isVisibleTo(&requests));
    ASSERT_EQ(requests.cxGrid1->Model()->rowCount(), 1);
    EXPECT_EQ(requests.cxGrid1->Model()->DisplayText(0, 2), "ส่งต่อโรงพยาบาลจังหวัด");

    // The hidden button: a new request for the user of the current row; closed unsaved.
    ExpectEditor([&](Tzev_user_request_print_f& editor) {
        EXPECT_EQ(editor.flgn, "somchai");
        EXPECT_EQ(editor.fuser_request_print_id, "2");
        EXPECT_EQ(editor.cxGrid1->Model()->rowCount(), 0);
        QTest::mouseClick(editor.cxButton1, Qt::LeftButton);
    });
    requests.cxButton2Click();
    EXPECT_EQ(Requests().size(), 1);

    // The printed form through the report engine's PDF device.
    const QString pdf = QDir(TestHome()).filePath(QStringLiteral("request.pdf"));
    {
        // The block ends before the PDF is read, so the form is gone by then.
        PrintRequestForm form(QStringLiteral("1"));
        ASSERT_EQ(form.rows().RecordCount(), 3);
        form.report().output().deviceType = ReportDeviceType::PdfFile;
        form.report().output().textFileName = pdf;
        form.report().print();
    }
    const QString text = PdfText(pdf);
    // 000001 appears twice, once for each of its documents.
    EXPECT_EQ(text.count(QStringLiteral("000001")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("000002")), 1);
    const QString letters = Letters(text);
    for (const QString& expected :
         {QStringLiteral("ใบขอปริ้นเอกสารเวชระเบียน"), QStringLiteral("นายสมชาย ใจดี"),
          QStringLiteral("นางสมศรี มีสุข"), QStringLiteral("ชื่อผู้ขอ somchai"),
          QStringLiteral("วันที่ขอปริ้น 15 มีนาคม 2567"), QStringLiteral("เหตุผลขอปริ้น ส่งต่อโรงพยาบาลจังหวัด"),
          QStringLiteral("ลำดับ"), QStringLiteral("ชื่อ - สกุล"), QStringLiteral("หน่วยงาน ....")})
        EXPECT_TRUE(letters.contains(Letters(expected))) << expected.toStdString() << "\n"
                                                         << text.toStdString();

    // The register's print button shows the form in the preview.
    ExpectPreview(previews);
    // The register's cxButton4 prints the current request into a one-page preview.
    QTest::mouseClick(requests.cxButton4, Qt::LeftButton);
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(Modals().pending().isEmpty());

    // Delete from the editor: Cancel keeps it, OK removes the request and all its documents.
    for (const int answer : {int(mrCancel), int(mrOk)}) {
        ExpectEditor([&](Tzev_user_request_print_f& editor) {
            EXPECT_EQ(editor.fuser_request_print_id, "1");
            EXPECT_EQ(editor.print_detail->toPlainText(), "ส่งต่อโรงพยาบาลจังหวัด");
            EXPECT_EQ(editor.cxGrid1->Model()->rowCount(), 3);
            // Cleared inside the handler so exactly one dialog, the confirmation, is counted in
            // each pass.
            Dialogs().clear();
            Dialogs().answer(answer);
            QTest::mouseClick(editor.cxButton3, Qt::LeftButton);
            ASSERT_EQ(Dialogs().requests().size(), 1);
            EXPECT_EQ(Dialogs().requests()[0].text, "ยืนยันการลบ !");
            EXPECT_EQ(Dialogs().requests()[0].type, MsgDlgType::Error);
            EXPECT_EQ(editor.isVisible(), answer == mrCancel);
            // After Cancel the editor is still open; closing it lets the register's modal call
            // return.
            if (editor.isVisible())
                editor.close();
        });
        QTest::mouseClick(requests.cxButton3, Qt::LeftButton);
        EXPECT_EQ(Documents().size(), answer == mrCancel ? 3 : 0);
    }
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(requests.cxGrid1->Model()->rowCount(), 0);
}

// A space in the HN box clears the typed text and opens the patient search; the chosen patient's
// HN then fills the box and adds one document.
TEST_F(PrintRequestsTest, SpaceOpensThePatientSearchWhoseChoiceAddsADocument) {
    auto editor = OpenEditor(QString());
    editor->hn_select->setText(QStringLiteral("12"));
    Modals().expect(QStringLiteral("TPatientSearchForm"), [&](QDialog& screen) {
        EXPECT_TRUE(editor->hn_select->text().isEmpty());
        auto& finder = dynamic_cast<TPatientSearchForm&>(screen);
        finder.show();
        finder.SimpleSearChEdit->setText(QStringLiteral("สมศรี"));
        // Searches by first name; the finder's result is handed back as the modal result.
        QTest::mouseClick(finder.Office97Button1, Qt::LeftButton);
        return finder.result();
    });
    QTest::keyClick(editor->hn_select, Qt::Key_Space);
    EXPECT_EQ(editor->hn_select->text(), "000002");
    ASSERT_EQ(editor->cxGrid1->Model()->rowCount(), 1);
    EXPECT_EQ(editor->cxGrid1->Model()->DisplayText(0, 1), "000002");
}

TEST_F(PrintRequestsTest, ARefusedSaveOrDeleteKeepsTheEditorOpenAndTheTablesAsTheyWere) {
    // The triggers are created from another session; signal sqlstate 45000 makes each insert or
    // delete on the detail table fail with the given text.
    const auto other = OtherSession();
    other->Execute(
        QStringLiteral("create trigger no_document before insert on zev_user_request_print_detail"
                       " for each row signal sqlstate '45000' set message_text = 'no documents now'"));
    Dialogs().acceptMessages();
    auto editor = OpenEditor(QString());
    editor->print_detail->setPlainText(QStringLiteral("เหตุผล"));
    TypeHn(*editor, QStringLiteral("000001"));
    QTest::mouseClick(editor->cxButton2, Qt::LeftButton);
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(Dialogs().requests().size(), 1);
    EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
    EXPECT_TRUE(Dialogs().requests()[0].text.contains("no documents now"));
    EXPECT_TRUE(Requests().isEmpty()); // the request's row went back with the refused document
    EXPECT_EQ(editor->print_detail->toPlainText(), "เหตุผล");
    // The editor keeps its reason and document row, so the same save can be retried once the
    // trigger is dropped.
    EXPECT_EQ(editor->cxGrid1->Model()->rowCount(), 1);

    other->Execute(QStringLiteral("drop trigger no_document"));
    QTest::mouseClick(editor->cxButton2, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Requests().size(), 1);
    EXPECT_EQ(Documents().size(), 1);

    other->Execute(
        QStringLiteral("create trigger keep_document before delete on zev_user_request_print_detail"
                       " for each row signal sqlstate '45000' set message_text = 'documents kept'"));
    Dialogs().clear();
    Dialogs().answer(mrOk);
    // Reopens the saved request, numbered 1.
    editor = OpenEditor(QStringLiteral("1"));
    QTest::mouseClick(editor->cxButton3, Qt::LeftButton);
    EXPECT_TRUE(editor->isVisible());
    // Two dialogs: the delete confirmation, answered OK, then the error carrying the trigger's
    // text.
    ASSERT_EQ(Dialogs().requests().size(), 2);
    EXPECT_TRUE(Dialogs().requests()[1].text.contains("documents kept"));
    EXPECT_EQ(Requests().size(), 1);
    EXPECT_EQ(Documents().size(), 1);
    EXPECT_EQ(editor->print_detail->toPlainText(), "เหตุผล");
    EXPECT_EQ(editor->cxGrid1->Model()->rowCount(), 1);
    other->Execute(QStringLiteral("drop trigger keep_document"));
    // Answer set again for the second confirmation.
    Dialogs().answer(mrOk);
    QTest::mouseClick(editor->cxButton3, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(Documents().isEmpty());
}

} // namespace
