/*
 * Registers the three inpatient import screens by name. The waiting-files screen reads the backup
 * folder setting each time it is created, and the other two are registered by class alone.
 */
#include "capture/ipd_import_screens.h"

#include "capture/check_db_overwrite_u.h"
#include "capture/rename_ipd_u.h"
#include "capture/summary_file_ipd_u.h"
#include "core/backup_folder.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

void RegisterIpdImportScreens() {
    RegisterScreen(ScreenName::IpdWaitingFiles, [](QWidget* parent) {
        return std::make_unique<Tsummary_file_ipd_f>(parent, BackupFolderSetting());
    });
    RegisterScreenClass<Trename_ipd_f>(ScreenName::IpdRename);
    RegisterScreenClass<Tcheck_db_overwrite_f>(ScreenName::IpdOverwriteCheck);
}
