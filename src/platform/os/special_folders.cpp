/*
 * Looks a CSIDL number up in a fixed table and returns the writable Qt standard location for it.
 * The path is cleaned so it has no trailing slash, and numbers not in the table give an empty
 * string.
 */
#include "platform/os/special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

struct SpecialFolder {
    int csidl;
    QStandardPaths::StandardLocation location;
};

constexpr SpecialFolder kFolders[] = {
    {0x00, QStandardPaths::DesktopLocation},     {0x10, QStandardPaths::DesktopLocation},
    {0x05, QStandardPaths::DocumentsLocation},   {0x1a, QStandardPaths::GenericConfigLocation},
    {0x1c, QStandardPaths::GenericDataLocation}, {0x23, QStandardPaths::GenericDataLocation},
    {0x27, QStandardPaths::PicturesLocation},    {0x28, QStandardPaths::HomeLocation},
};

} // namespace

QString GetSpecialFolder(int csidl) {
    for (const auto& folder : kFolders)
        if (folder.csidl == csidl)
            return QDir::cleanPath(QStandardPaths::writableLocation(folder.location));
    return {};
}
