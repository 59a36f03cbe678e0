/*
 * Gives screens the main form's backup-folder setting, or the empty text when no main form exists.
 */
#include "core/backup_folder.h"

#include "core/zev_menu_u.h"

QString BackupFolderSetting() { return zev_menu_f ? zev_menu_f->patchBackup : QString(); }
