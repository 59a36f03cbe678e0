/*
 * One work folder path that several screens share, placed under the temporary folder.
 */
#include "core/work_folders.h"

#include "platform/os/app_paths.h"

QString LotteryWorkFolder() { return GetTempFolder() + QStringLiteral("zevo/"); }
