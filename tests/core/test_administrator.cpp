/*
 * Checks IsAdministrator and RequireAdministrator for user type ids "1", "2" and empty. Only "1"
 * passes, and each refusal shows one error message made of "Access denied", a carriage return and
 * the current user type name. The globals are cleared at the end so later tests start without a
 * user.
 */
#include "core/zev_dsdmu.h"
#include "core/zev_dsdmu_helpers.h"
#include "tests/support/dialog_recorder.h"

#include <gtest/gtest.h>

TEST(Administrator, OnlyUserTypeOnePassesOthersSeeAccessDenied) {
    const struct {
        const char* type;
        bool administrator;
    } cases[] = {{"1", true}, {"2", false}, {"", false}};
    // The type name is fixed here so the expected denial text can be built from it.
    CurrentUserTypeName = QStringLiteral("ผู้ใช้ทั่วไป");
    for (const auto& c : cases) {
        Dialogs().clear();
        Dialogs().acceptMessages();
        CurrentUserTypeId = QString::fromLatin1(c.type);
        EXPECT_EQ(IsAdministrator(), c.administrator) << c.type;
        // RequireAdministrator gives the same answer as IsAdministrator; only a refusal adds a
        // dialog.
        EXPECT_EQ(RequireAdministrator(), c.administrator) << c.type;
        const QStringList expected =
            c.administrator ? QStringList() : QStringList{QStringLiteral("Access denied\rผู้ใช้ทั่วไป")};
        EXPECT_EQ(Dialogs().texts(), expected) << c.type;
        if (!c.administrator) {
            ASSERT_EQ(Dialogs().requests().size(), 1);
            EXPECT_EQ(Dialogs().requests()[0].type, MsgDlgType::Error);
        }
    }
    CurrentUserTypeId.clear();
    CurrentUserTypeName.clear();
}
