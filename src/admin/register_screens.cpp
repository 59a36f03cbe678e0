#include "admin/register_screens.h"

#include "admin/BackupMySql_u.h"
#include "admin/RestoreMySQL_u.h"
#include "admin/master_edit_form.h"
#include "admin/master_list_form.h"
#include "admin/master_tables.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

namespace {

void registerMasterTables() {
    for (const MasterTable& table : MasterTables()) {
        RegisterScreen(table.listScreen,
                       [&table](QWidget* parent) { return std::make_unique<MasterListForm>(table, parent); });
        RegisterScreen(table.editScreen,
                       [&table](QWidget* parent) { return std::make_unique<MasterEditForm>(table, parent); });
    }
}

} // namespace

void RegisterAdminScreens() {
    registerMasterTables();
    RegisterScreenClass<TBackupMySql_f>(ScreenName::DatabaseBackup);
    RegisterScreenClass<TRestoreMySQL_f>(ScreenName::DatabaseRestore);
}
