#include "admin/register_screens.h"

#include "admin/BackupMySql_u.h"
#include "admin/RestoreMySQL_u.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

void RegisterAdminScreens() {
    RegisterScreenClass<TBackupMySql_f>(ScreenName::DatabaseBackup);
    RegisterScreenClass<TRestoreMySQL_f>(ScreenName::DatabaseRestore);
}
