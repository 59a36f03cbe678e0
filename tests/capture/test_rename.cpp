/*
 * Tests renaming a ticket file. CheckNewTicketName is tested directly, then renames go through the
 * Trename_f dialog opened from the review screen. Each dialog case checks the recorded messages
 * and the work folder's files with their page labels. It also checks whether the screen's Timer1
 * started, and the entry list after Timer1Timer refreshes it. FreshWorkFolder, OpenReview and the
 * dialog recorder are reset for each case, so cases do not share files or answers.
 */
#include "capture/rename_u.h"
#include "capture/ticket_rename.h"
#include "review_files.h"
#include "review_screen.h"
#include "tests/capture/code_name_cases.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Compared character for character with the box the rename shows, including its quote and
// ampersand characters.
const QString kOverwrite = QStringLiteral("ไฟล์นี้มีอยู่แล้ว\" & \" คุณต้องการทับไฟล์เดิมใช่หรือไม่(Y/N) !!");
const QString kRefused =
    QStringLiteral("ชื่อใหม่ใช้เป็นชื่อไฟล์ไม่ได้ : ห้ามมี \\ / : หรืออักขระควบคุม ห้ามเป็น . หรือ .. และห้ามยาวเกินไป !");

// Renames the current entry through the dialog: types the name, presses OK, and Cancel when the
// dialog stays open. The old name the dialog showed comes back through oldName.
void RenameCurrent(Tsummary_loterry_f& screen, const QString& newName, QString* oldName) {
    // FormShow is called so file_old holds the current name before it is read. If OK leaves the
    // result at 0 because the name was refused, Cancel closes the dialog so the handler can
    // return.
    Modals().expect("Trename_f", [&](QDialog& dialog) {
        auto& rename = dynamic_cast<Trename_f&>(dialog);
        rename.FormShow();
        *oldName = rename.file_old->text();
        rename.file_new->setText(newName);
        rename.cxButton1->click();
        if (rename.result() == 0)
            rename.cxButton2->click();
        return rename.result();
    });
    // The N1 action opens the rename dialog for the current entry.
    Trigger(screen, "N1");
}

} // namespace

// The limit counts the UTF-8 bytes of the name plus ".tif" against 255. A single space is allowed,
// but names of only dots are refused.
TEST(TicketRename, NewNamesUsableAsOneFileName) {
    struct Case {
        QString name;
        NewTicketName check;
    };
    const Case cases[] = {
        {"", NewTicketName::Empty},
        {"69-12-34-567890x", NewTicketName::Ok},
        {" ", NewTicketName::Ok},
        {"...", NewTicketName::Refused},
        {"ชื่อไทย", NewTicketName::Ok},
        {"a\\b", NewTicketName::Refused},
        {"a/b", NewTicketName::Refused},
        {"../b", NewTicketName::Refused},
        {"c:b", NewTicketName::Refused},
        {QString("a") + QChar(0) + "b", NewTicketName::Refused},
        {"a\tb", NewTicketName::Refused},
        {"a\nb", NewTicketName::Refused},
        {"a\x7f", NewTicketName::Refused},
        {QString("a") + QChar(0x85), NewTicketName::Refused},
        {".", NewTicketName::Refused},
        {"..", NewTicketName::Refused},
        {QString(251, 'x'), NewTicketName::Ok},               // 255 bytes with ".tif"
        {QString(252, 'x'), NewTicketName::Refused},          // 256 bytes
        {QString(83, QChar(0x0E01)), NewTicketName::Ok},      // 3 bytes a character: 253 bytes
        {QString(84, QChar(0x0E01)), NewTicketName::Refused}, // 256 bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewTicketName(c.name), c.check) << c.name.toStdString();
}

// Every case starts from A.tif (pages 1, 2) and B.tif (pages 3, 4, 5) with A current. The answers
// go to the question boxes in order.
TEST(TicketRename, RenameCasesThroughTheDialog) {
    struct Case {
        const char* label;
        QString newName;
        QList<int> answers; // to the boxes that are questions
        QStringList messages;
        QHash<QString, QList<int>> files; // the work folder afterwards: file -> page labels
    };
    // D.tif is made a folder below, so moving a file onto it fails with EISDIR after the overwrite
    // is accepted.
    const QString failed = QStringLiteral("A rename failed with error : %1").arg(EISDIR);
    const Case cases[] = {
        {"new name", "C", {}, {}, {{"C.tif", {1, 2}}, {"B.tif", {3, 4, 5}}}},
        {"overwrite OK", "B", {mrOk}, {kOverwrite}, {{"B.tif", {1, 2}}}},
        {"overwrite Cancel", "B", {mrCancel}, {kOverwrite}, {{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}}},
        {"same name", "A", {}, {}, {{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}}},
        {"empty", "", {}, {"กำหนดชื่อใหม่ !"}, {{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}}},
        {"path", "../A", {}, {kRefused}, {{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}}},
        {"control", "A\n", {}, {kRefused}, {{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}}},
        {"move fails",
         "D",
         {mrOk},
         {kOverwrite, failed},
         {{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}, {"D.tif", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = FreshWorkFolder({{"A.tif", {1, 2}}, {"B.tif", {3, 4, 5}}});
        QDir().mkpath(folder + "D.tif/inside");
        auto screen = OpenReview();
        Dialogs().clear();
        Dialogs().acceptMessages();
        for (int answer : c.answers)
            Dialogs().answer(answer);

        QString oldName;
        RenameCurrent(*screen, c.newName, &oldName);

        EXPECT_EQ(oldName, "A");
        EXPECT_EQ(Dialogs().texts(), c.messages);
        for (const DialogRequest& box : Dialogs().requests()) {
            if (box.text == kOverwrite) {
                EXPECT_EQ(box.type, MsgDlgType::Warning);
                EXPECT_EQ(box.buttons, mbOK | mbCancel);
            }
        }
        // The dialog closes and Timer1 starts when the rename went ahead or the overwrite question
        // was asked, even when the question was cancelled. A refusal keeps the dialog open and the
        // timer stopped.
        const bool closed = c.messages.isEmpty() || c.messages.first() == kOverwrite;
        EXPECT_EQ(screen->Timer1->isActive(), closed);
        QHash<QString, QList<int>> files;
        for (const QString& name : FolderEntries(folder))
            files.insert(name, PageLabels(folder + name));
        // D.tif is a folder with no pages, so it is set to an empty list on both sides.
        files.insert("D.tif", {});
        QHash<QString, QList<int>> expected = c.files;
        expected.insert("D.tif", {});
        EXPECT_EQ(files, expected);
        if (closed) {
            // Running the timer handler reloads the entries, which are the remaining .tif names
            // without their four-letter extension, sorted.
            screen->Timer1Timer();
            QStringList entries;
            for (const QString& name : c.files.keys())
                if (name != "D.tif")
                    entries.append(QString(name).chopped(4));
            entries.sort();
            EXPECT_EQ(Entries(*screen), entries);
        }
    }
}

// An upper-case .TIF file and a double extension each show as one entry named without one .tif.
// The page label follows the current entry's page count. Renaming B writes C.tif, and renaming
// entry a to "a.tif" leaves a.tif.tif with its pages.
TEST(TicketRename, EntryOfAnUpperCaseOrDoubleExtensionKeepsItsFile) {
    const QString folder = FreshWorkFolder({{"B.TIF", {1}}, {"a.tif.tif", {2, 3}}});
    auto screen = OpenReview();
    EXPECT_EQ(Entries(*screen), QStringList({"a", "B"}));
    EXPECT_EQ(Text(*screen, "cxLabel_page"), "2");
    SelectRows(*screen, {1});
    EXPECT_EQ(Text(*screen, "cxLabel_page"), "1");

    QString oldName;
    RenameCurrent(*screen, "C", &oldName);
    EXPECT_EQ(oldName, "B");
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_EQ(FolderEntries(folder), QStringList({"C.tif", "a.tif.tif"}));
    EXPECT_EQ(PageLabels(folder + "C.tif"), QList<int>{1});

    screen->Timer1Timer();
    SelectRows(*screen, {0});
    RenameCurrent(*screen, "a.tif", &oldName);
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_EQ(PageLabels(folder + "a.tif.tif"), QList<int>({2, 3}));
}

// The dialog has a fixed title and size, shows the old name read-only, and is centred on its
// parent within 4 px. Cancel closes it with mrCancel.
TEST(TicketRename, DialogShowsTheOldNameAndCloses) {
    FreshWorkFolder();
    QWidget main;
    main.resize(1200, 900);
    Trename_f dialog(&main);
    EXPECT_EQ(dialog.windowTitle(), "เปลี่ยนชื่อ");
    EXPECT_EQ(dialog.size(), QSize(300, 165));
    dialog.ffile_old = "69-12-34-567890";
    dialog.show();
    EXPECT_EQ(dialog.file_old->text(), "69-12-34-567890");
    EXPECT_TRUE(dialog.file_old->isReadOnly());
    EXPECT_LE((dialog.geometry().center() - main.geometry().center()).manhattanLength(), 4); // window frame
    dialog.cxButton2->click();
    EXPECT_EQ(dialog.result(), int(mrCancel));
    EXPECT_FALSE(dialog.isVisible());
}

// The codes of the name rule typed as new names: each is done or refused as typed, never leaving the
// folder or hiding the file.
TEST(TicketRename, NameRuleThroughTheDialog) {
    // Each code of the name rule is either renamed to code.tif or refused with kRefused, and in
    // both cases the file keeps its two pages. No file may end up outside the rule anywhere under
    // the test home.
    for (const CodeNameCase& c : CodeNameCases()) {
        SCOPED_TRACE(c.label);
        const QString folder = FreshWorkFolder({{"A.tif", {1, 2}}});
        auto screen = OpenReview();
        Dialogs().clear();
        Dialogs().acceptMessages();
        QString oldName;
        RenameCurrent(*screen, c.code, &oldName);
        const QString target = c.code + ".tif";
        EXPECT_EQ(Dialogs().texts(), c.lotteryRename ? QStringList() : QStringList{kRefused});
        EXPECT_EQ(FolderEntries(folder), QStringList{c.lotteryRename ? target : QStringLiteral("A.tif")});
        EXPECT_EQ(PageLabels(folder + (c.lotteryRename ? target : QStringLiteral("A.tif"))),
                  (QList<int>{1, 2}));
        EXPECT_EQ(FilesOutsideTheRule(TestHome(), folder), QStringList());
    }
}

// A name of the folder's own work is refused however it is spelt; the entry's own name stays accepted.
TEST(TicketRename, ReservedNamesAreRefusedButTheOwnNameIsNot) {
    // The work names are refused in any letter case, as is any name starting with a dot, while
    // abc_new is accepted. An entry already named ZEV_TMP may be renamed to ZEV_TMP.
    struct Case {
        QString entry;
        QString newName;
        QStringList messages;
    };
    const Case cases[] = {
        {"A", "abc_old", {kRefused}}, {"A", "ABC_OLD", {kRefused}},     {"A", "zev_tmp", {kRefused}},
        {"A", "Zev_Tmp", {kRefused}}, {"A", "zev_tmp_ipd", {kRefused}}, {"A", ".abc", {kRefused}},
        {"A", "abc_new", {}},         {"ZEV_TMP", "ZEV_TMP", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName.toStdString());
        const QString folder = FreshWorkFolder({{c.entry + ".tif", {1}}});
        auto screen = OpenReview();
        Dialogs().clear();
        Dialogs().acceptMessages();
        QString oldName;
        RenameCurrent(*screen, c.newName, &oldName);
        EXPECT_EQ(Dialogs().texts(), c.messages);
        // A refused rename leaves the entry's own file, and an accepted one leaves only the new
        // name.
        const QString left = c.messages.isEmpty() ? c.newName : c.entry;
        EXPECT_EQ(FolderEntries(folder), QStringList{left + ".tif"});
    }
}
