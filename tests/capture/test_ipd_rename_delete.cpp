/*
 * Tests renaming and deleting waiting IPD files from the import screen. Each test empties the work
 * folder and writes one-page files whose grey level identifies them, then opens the screen.
 * Modals().expect scripts the Trename_ipd_f dialog, so triggering N1 types the given names and
 * clicks its buttons. The test then compares the folder's files and greys and the screen's list.
 * N2 deletes the selected entry only after a confirmation, which the dialog recorder answers.
 */
#include "capture/rename_ipd_u.h"
#include "platform/imaging/multi_page_view.h"
#include "tests/capture/code_name_cases.h"
#include "tests/capture/ipd_import_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/widget_parts.h"

#include <QDir>
#include <QMap>
#include <QTest>

namespace {

// First sorts before Second, so First is the entry the screen selects when no row is picked.
const QString First = QStringLiteral("660000001");
const QString Second = QStringLiteral("660000002");

// One rename scenario, from the names typed in the dialog to the expected dialogs and the files
// left afterwards.
struct RenameCase {
    const char* name;
    QStringList typed;        // the new names, each followed by a click on OK
    int warningAnswer;        // the answer to the replace warning, 0 when none is expected
    QStringList messages;     // besides the warning
    QMap<QString, int> files; // the waiting files afterwards and their first page's grey
};

// The fixture maps each waiting file to the grey of its first page, so a rename shows up as a key
// that keeps its grey.
class IpdRenameDelete : public IpdImportTest {
protected:
    // Hidden files are included and the last four characters are cut off. For example, a renamed
    // 660000009x01.tif with a grey-20 page becomes the key 660000009x01 with the value 20.
    QMap<QString, int> waitingFiles() {
        QMap<QString, int> files;
        for (const QString& name : QDir(IpdWorkFolder()).entryList(QDir::Files | QDir::Hidden))
            files.insert(name.chopped(4), PageGreys(QDir(IpdWorkFolder()).filePath(name)).value(0));
        return files;
    }
};

TEST_F(IpdRenameDelete, RenamesTheSelectedEntry) {
    // This warning is expected only when the new name belongs to an existing file, and it is
    // checked apart from the other messages.
    const QString replaceWarning = QStringLiteral("ไฟล์นี้มีอยู่แล้ว\" & \" คุณต้องการทับไฟล์เดิมใช่หรือไม่(Y/N) !!");
    // "own name" asks nothing and changes nothing. With OK, "other file" leaves a single file
    // named Second but holding First's grey 20, while Cancel keeps both. Refused names add one
    // message each and keep the dialog open for the next name.
    const RenameCase cases[] = {
        {"new name",
         {QStringLiteral("660000009x01")},
         0,
         {},
         {{Second, 80}, {QStringLiteral("660000009x01"), 20}}},
        {"own name", {First}, 0, {}, {{First, 20}, {Second, 80}}},
        {"other file, OK", {Second}, mrOk, {}, {{Second, 20}}},
        {"other file, Cancel", {Second}, mrCancel, {}, {{First, 20}, {Second, 80}}},
        {"empty first",
         {QString(), QStringLiteral("660000007")},
         0,
         {QStringLiteral("กำหนดชื่อใหม่ !")},
         {{QStringLiteral("660000007"), 20}, {Second, 80}}},
        {"outside the folder",
         {QStringLiteral("../660000001"), QStringLiteral("a*b")},
         0,
         {QStringLiteral("ชื่อไฟล์ไม่ถูกต้อง !"), QStringLiteral("ชื่อไฟล์ไม่ถูกต้อง !")},
         {{First, 20}, {Second, 80}}},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied before each case, so every case starts from exactly First and
        // Second.
        for (const QString& name : QDir(IpdWorkFolder()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(IpdWorkFolder()).filePath(name));
        addWaitingFile(First, {20});
        addWaitingFile(Second, {80});
        Dialogs().acceptMessages();
        auto screen = openScreen();
        Dialogs().clear();
        // A warning answer is queued only for the cases that expect the warning.
        if (c.warningAnswer)
            Dialogs().answer(c.warningAnswer);
        bool closedEarly = false;
        QString shownOld;
        // For each typed name the script sets it and clicks OK. closedEarly becomes true if the
        // dialog had already closed before a later name was typed, and a dialog still open after
        // the last name is cancelled with cxButton2 so that the modal returns.
        Modals().expect(QStringLiteral("Trename_ipd_f"), [&](QDialog& d) {
            auto& dialog = dynamic_cast<Trename_ipd_f&>(d);
            dialog.show();
            shownOld = dialog.file_old->text();
            for (const QString& name : c.typed) {
                closedEarly = closedEarly || dialog.result() != 0;
                dialog.file_new->setText(name);
                dialog.cxButton1->click();
            }
            if (dialog.result() == 0)
                dialog.cxButton2->click();
            return dialog.result();
        });
        // No row is picked, so the dialog must show First as the old name.
        screen->N1->trigger();
        EXPECT_EQ(shownOld, First);
        EXPECT_FALSE(closedEarly);
        QStringList expectedTexts = c.messages;
        if (c.warningAnswer)
            expectedTexts.append(replaceWarning);
        EXPECT_EQ(Dialogs().texts(), expectedTexts);
        EXPECT_EQ(waitingFiles(), c.files);
        // Running the timer slot by hand makes the list reread the folder, and it must then list
        // the file names in sorted key order.
        screen->Timer1Timer();
        EXPECT_EQ(entries(*screen), QStringList(c.files.keys()));
    }
}

// The codes of the name rule typed as new names: each is done or refused as typed, never leaving the
// folder or hiding the file; a refused one leaves the dialog open.
TEST_F(IpdRenameDelete, NameRuleThroughTheDialog) {
    // A non-empty ipdRename means the dialog accepts the code as it is typed, and that code
    // becomes the file's new name.
    for (const CodeNameCase& c : CodeNameCases()) {
        SCOPED_TRACE(c.label);
        for (const QString& name : QDir(IpdWorkFolder()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(IpdWorkFolder()).filePath(name));
        addWaitingFile(First, {20});
        Dialogs().acceptMessages();
        auto screen = openScreen();
        Dialogs().clear();
        bool stayedOpen = false;
        Modals().expect(QStringLiteral("Trename_ipd_f"), [&](QDialog& d) {
            auto& dialog = dynamic_cast<Trename_ipd_f&>(d);
            dialog.show();
            dialog.file_new->setText(c.code);
            dialog.cxButton1->click();
            // A result of 0 means OK did not close the dialog; the script then cancels it so the
            // modal returns.
            stayedOpen = dialog.result() == 0;
            if (stayedOpen)
                dialog.cxButton2->click();
            return dialog.result();
        });
        screen->N1->trigger();
        EXPECT_EQ(stayedOpen, !c.ipdRename);
        EXPECT_EQ(Dialogs().texts(),
                  c.ipdRename ? QStringList() : QStringList{QStringLiteral("ชื่อไฟล์ไม่ถูกต้อง !")});
        // Exactly one file remains: the file under its new code, or the file still named First.
        EXPECT_EQ(waitingFiles(), (QMap<QString, int>{{c.ipdRename ? c.code : First, 20}}));
        // The check covers the whole test home, so a name that climbs out of the work folder would
        // be caught as well.
        EXPECT_EQ(FilesOutsideTheRule(TestHome(), IpdWorkFolder()), QStringList());
    }
}

// A waiting file whose extension is in capitals is renamed like any other, and a new name whose file has
// such an extension replaces that file after the warning.
TEST_F(IpdRenameDelete, RenamesAFileWithAnUpperCaseExtension) {
    // Row 0 is 660000001.TIF and row 1 is Second. "onto it, OK" renames Second onto First, so the
    // upper-case file name survives but now holds Second's grey 80.
    const struct {
        const char* name;
        int row;       // the entry chosen in the list
        QString typed; // the new name
        int warningAnswer;
        QMap<QString, int> files; // the waiting files afterwards and their first page's grey
    } cases[] = {
        {"to a new name", 0, "660000009", 0, {{"660000002.tif", 80}, {"660000009.tif", 20}}},
        {"onto it, OK", 1, First, mrOk, {{"660000001.TIF", 80}}},
    };
    const QDir folder(IpdWorkFolder());
    // Unlike the fixture's helper, this map keeps whole file names, so the case of each extension
    // is checked too.
    const auto waitingFiles = [&] {
        QMap<QString, int> files;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            files.insert(name, PageGreys(folder.filePath(name)).value(0));
        return files;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(folder.filePath(name));
        // The first file is written directly under a name with an upper-case extension.
        writePageFile(folder.filePath("660000001.TIF"), {20});
        addWaitingFile(Second, {80});
        Dialogs().acceptMessages();
        auto screen = openScreen();
        // The screen must be shown and exposed, so that real mouse clicks reach the list items.
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // The list shows the names without their extension, so both files appear as plain ANs.
        ASSERT_EQ(entries(*screen), (QStringList{First, Second}));
        QWidget* list = screen->ListBox1->viewport();
        const QPoint at = screen->ListBox1->visualItemRect(screen->ListBox1->item(c.row)).center();
        // Clicking at the centre of the chosen row selects it, as a user would.
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
        Dialogs().clear();
        if (c.warningAnswer)
            Dialogs().answer(c.warningAnswer);
        Modals().expect(QStringLiteral("Trename_ipd_f"), [&](QDialog& d) {
            auto& dialog = dynamic_cast<Trename_ipd_f&>(d);
            dialog.show();
            // Keys are typed into the edit and OK is clicked, with no cancel fallback, so every
            // case here must be accepted.
            QTest::keyClicks(dialog.file_new, c.typed);
            QTest::mouseClick(dialog.cxButton1, Qt::LeftButton);
            return dialog.result();
        });
        // N1 must be found in the list's context menu opened at that point, and choosing it runs
        // the scripted dialog.
        ASSERT_TRUE(ChooseFromContextMenu(*list, at, screen->N1));
        // Only the OK case brings up a dialog, the replace warning.
        EXPECT_EQ(Dialogs().texts().size(), c.warningAnswer ? 1 : 0)
            << Dialogs().texts().join('|').toStdString();
        EXPECT_EQ(waitingFiles(), c.files);
    }
}

TEST_F(IpdRenameDelete, DeletesTheSelectedEntryAfterConfirmation) {
    addWaitingFile(First, {20});
    // Second has two pages, so the view's page count shows which entry is selected.
    addWaitingFile(Second, {80, 140});
    Dialogs().acceptMessages();
    auto screen = openScreen();
    screen->ListBox1->setCurrentRow(1);
    ASSERT_EQ(screen->ImageEnMView1->pages().count(), 2);

    // A Cancel answer leaves both files and both entries in place.
    Dialogs().answer(mrCancel);
    screen->N2->trigger();
    EXPECT_TRUE(waiting(Second));
    EXPECT_EQ(entries(*screen), (QStringList{First, Second}));

    // A Yes answer deletes only Second, and the page view empties.
    Dialogs().answer(mrYes);
    screen->N2->trigger();
    EXPECT_FALSE(waiting(Second));
    EXPECT_TRUE(waiting(First));
    EXPECT_EQ(entries(*screen), QStringList{First});
    EXPECT_EQ(screen->ImageEnMView1->pages().count(), 0);
    // Only MessageDlg requests are gathered: the two confirmations, one from each trigger of N2.
    QList<DialogRequest> questions;
    for (const DialogRequest& r : Dialogs().requests())
        if (r.kind == DialogKind::MessageDlg)
            questions.append(r);
    ASSERT_EQ(questions.size(), 2);
    for (const DialogRequest& r : questions) {
        EXPECT_EQ(r.text, QStringLiteral("ยืนยันการลบ ! "));
        EXPECT_EQ(r.type, MsgDlgType::Confirmation);
        EXPECT_EQ(r.buttons, mbYes | mbCancel);
    }
}

} // namespace
