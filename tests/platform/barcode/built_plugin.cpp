/*
 * Finds the barcode plug-in in the folder of the running program: it resolves the /proc/self/exe
 * link to the executable's path, takes its folder and appends the plug-in's file name.
 */
#include "tests/platform/barcode/built_plugin.h"

#include "platform/barcode/ievision_plugin.h"
#include "platform/os/app_paths.h"

#include <QFileInfo>

QString BuiltIeVisionPlugin() {
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return SplitAppPath(program).folder + IeVisionPluginFileName();
}
