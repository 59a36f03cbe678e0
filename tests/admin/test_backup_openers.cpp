#include "admin/BackupMySql_u.h"
#include "admin/RestoreMySQL_u.h"
#include "core/screen_names.h"
#include "core/zev_dsdmu.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the screens that the backup and restore screens open.
void registerStandIn(const QString& name) {
    RegisterScreen(name, [name](QWidget* parent) {
        auto screen = std::make_unique<QDialog>(parent);
        screen->setObjectName(name);
        return screen;
    });
}

class ScreenOpenersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto name :
             {ScreenName::Replication, ScreenName::DocumentTransfer, ScreenName::PatientResync})
            registerStandIn(name);
    }
    void TearDown() override {
        ClearScreenRegistry();
        CurrentUserTypeId.clear();
    }
    void expectOpened() {
        Modals().expect("QDialog", [this](QDialog& screen) {
            opened.append(screen.objectName());
            return int(mrOk);
        });
    }
    QStringList opened;
};

TEST_F(ScreenOpenersTest, TransferDataOpensReplicationForAnAdministratorOnly) {
    struct Case {
        QString userType;
        QStringList opened;
        QStringList messages;
    };
    // User type "1" opens replication, "2" opens nothing and says nothing, and an empty type fails
    // its integer conversion with a message instead.
    const Case cases[] = {
        {"1", {"TReplication_F"}, {}},
        {"2", {}, {}},
        {"", {}, {"'' is not a valid integer value"}},
    };
    for (const Case& c : cases) {
        CurrentUserTypeId = c.userType;
        opened.clear();
        Dialogs().clear();
        // Messages are accepted so that a message box does not block the click.
        Dialogs().acceptMessages();
        if (!c.opened.isEmpty())
            expectOpened();
        TBackupMySql_f screen;
        screen.cxButton1->click();
        EXPECT_EQ(opened, c.opened) << c.userType.toStdString();
        EXPECT_EQ(Dialogs().texts(), c.messages) << c.userType.toStdString();
    }
}

TEST_F(ScreenOpenersTest, TransferToolAndResyncOpenForEveryUser) {
    // User type "2" is not an administrator, yet both screens open.
    CurrentUserTypeId = "2";
    expectOpened();
    expectOpened();
    TBackupMySql_f backup;
    backup.cxButton2->click();
    TRestoreMySQL_f restore;
    restore.Button3->click();
    EXPECT_EQ(opened, (QStringList{"Ttool_transfer_data_f", "Tresync_patient_f"}));
}

} // namespace
