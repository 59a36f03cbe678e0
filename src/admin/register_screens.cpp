/*
 * Registers the admin screens with the screen registry. First come the list and edit forms of each
 * master table, under the class names that the table gives. Then comes one fixed form class for
 * each ScreenName.
 */
#include "admin/register_screens.h"

#include "admin/BackupMySql_u.h"
#include "admin/Replication_U.h"
#include "admin/RestoreMySQL_u.h"
#include "admin/check_record_master_slave_u.h"
#include "admin/master_edit_form.h"
#include "admin/master_list_form.h"
#include "admin/master_tables.h"
#include "admin/officer_group_u.h"
#include "admin/request_u.h"
#include "admin/resync_patient_u.h"
#include "admin/tool_get_opduser_u.h"
#include "admin/tool_transfer_data_u.h"
#include "admin/user_request_approve_u.h"
#include "admin/user_request_u.h"
#include "admin/zev_user_edit_u.h"
#include "admin/zev_user_history_u.h"
#include "admin/zev_user_request_print_u.h"
#include "admin/zev_user_u.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

namespace {

void registerMasterTables() {
    // Gives two screen names to each of the seven tables, its listScreen and its editScreen.
    for (const MasterTable& table : MasterTables()) {
        // The factories capture a reference into the array that MasterTables returns. That array
        // has to outlive the registry, or opening a master screen would read a dangling table.
        RegisterScreen(table.listScreen,
                       [&table](QWidget* parent) { return std::make_unique<MasterListForm>(table, parent); });
        RegisterScreen(table.editScreen,
                       [&table](QWidget* parent) { return std::make_unique<MasterEditForm>(table, parent); });
    }
}

} // namespace

void RegisterAdminScreens() {
    registerMasterTables();
    // Each call ties a ScreenName to the form class that the registry creates when that screen is
    // opened.
    RegisterScreenClass<TBackupMySql_f>(ScreenName::DatabaseBackup);
    RegisterScreenClass<TRestoreMySQL_f>(ScreenName::DatabaseRestore);
    RegisterScreenClass<TReplication_F>(ScreenName::Replication);
    RegisterScreenClass<Tcheck_record_master_slave_f>(ScreenName::MasterReplicaCheck);
    RegisterScreenClass<Ttool_transfer_data_f>(ScreenName::DocumentTransfer);
    RegisterScreenClass<Tresync_patient_f>(ScreenName::PatientResync);
    RegisterScreenClass<Tzev_user_f>(ScreenName::Users);
    RegisterScreenClass<Tzev_user_edit_f>(ScreenName::UserEdit);
    RegisterScreenClass<Ttool_get_opduser_f>(ScreenName::HospitalUsers);
    RegisterScreenClass<Tofficer_group_f>(ScreenName::OfficerGroups);
    RegisterScreenClass<Tzev_user_history_f>(ScreenName::UserHistory);
    RegisterScreenClass<Tuser_request_f>(ScreenName::UserRequests);
    RegisterScreenClass<Tuser_request_approve_f>(ScreenName::UserRequestApproval);
    RegisterScreenClass<Trequest_f>(ScreenName::PrintRequests);
    RegisterScreenClass<Tzev_user_request_print_f>(ScreenName::UserRequestPrint);
}
