/*
 * Drives ShowPickupList against a real pttype table. A scripted modal handler reads the dialog's
 * list, sets a selection and closes the dialog by a chosen means. The result is the chosen text
 * only when Button1 ends the dialog with an item selected. Statement errors throw DbError before
 * any dialog opens. The dialog's fixed caption, list and window buttons are checked on their own.
 */
#include "core/PickupDialogU.h"
#include "platform/db/db_error.h"
#include "tests/core/core_fixture.h"
#include "tests/core/dialog_driver.h"
#include "tests/support/modal_script.h"

using PickupList = CoreDbTest;

TEST_F(PickupList, GivesTheChosenItemOnOkOnlyAndTheEmptyTextOtherwise) {
    dm->DSDBConnection->Execute("create table pttype (pttype char(2), name varchar(50))");
    dm->DSDBConnection->Execute(
        "insert into pttype values ('10', 'ชำระเงินเอง'), ('20', 'บัตรทอง'), ('30', 'ประกันสังคม')");
    const struct {
        DialogEnding ending;
        // With a choice of -1 the selection is cleared, so even Button1 yields empty text.
        int choice; // -1: nothing chosen
        const char* result;
    } cases[] = {
        {{CloseBy::Button, "Button1"}, 1, "บัตรทอง"},
        {{CloseBy::Button, "Button1"}, -1, ""},
        {{CloseBy::Button, "Button2"}, 1, ""},
        {{CloseBy::CloseWindow}, 2, ""},
        {{CloseBy::Escape}, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EndingName(c.ending).toStdString());
        QStringList items;
        // The handler runs once the dialog is shown modally. It records the items, checks that
        // nothing is preselected, applies the choice and then ends the dialog.
        Modals().expect("TPickupDialog", [&](QDialog& screen) {
            auto& dialog = static_cast<TPickupDialog&>(screen);
            for (int i = 0; i < dialog.dxPickEdit1->count(); ++i)
                items.append(dialog.dxPickEdit1->itemText(i));
            EXPECT_EQ(dialog.dxPickEdit1->currentText(), "");
            dialog.dxPickEdit1->setCurrentIndex(c.choice);
            return EndDialog(screen, c.ending);
        });
        EXPECT_EQ(ShowPickupList("select name from pttype where pttype >= \"10\" order by pttype"),
                  QString::fromUtf8(c.result));
        EXPECT_EQ(items, QStringList({"ชำระเงินเอง", "บัตรทอง", "ประกันสังคม"}));
    }
}

TEST_F(PickupList, AStatementErrorReachesTheCallerBeforeAnyDialogShows) {
    // Both a missing table and a dropped connection surface as DbError.
    EXPECT_THROW(ShowPickupList("select name from no_such_table"), DbError);
    dm->DSDBConnection->Disconnect();
    EXPECT_THROW(ShowPickupList("select 1"), DbError);
    // Neither failing call opened a dialog.
    EXPECT_TRUE(Modals().opened().isEmpty());
}

TEST(PickupDialog, HasItsCaptionAFixedListAndOnlyTheCloseButton) {
    TPickupDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "กรุณาเลือกรายการ");
    EXPECT_FALSE(dialog.dxPickEdit1->isEditable());
    EXPECT_TRUE(dialog.Button1->isDefault());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // Only the close hint may be set, not minimize or maximize.
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}
