#pragma once
// The root folder of the backup copies of imported page files, for screens that do not know the
// main form.
#include <QString>

// The setting "patchBackup" as the main form read it; empty while there is no main form.
QString BackupFolderSetting();
