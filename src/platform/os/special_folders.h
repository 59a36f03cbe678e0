#pragma once
// Windows special folders (CSIDL numbers) mapped to the user's XDG folders.
#include <QString>

// The folder's path without a trailing "/", or "" for a number without a Linux counterpart.
// 0 and 16 (desktop) -> the XDG desktop folder, 5 (documents) -> the XDG documents folder,
// 26 (application data) -> $XDG_CONFIG_HOME, 28 (local application data) and 35 (common application
// data, which has no user-writable counterpart shared by all users) -> $XDG_DATA_HOME,
// 39 (pictures) -> the XDG pictures folder, 40 (profile) -> $HOME.
QString GetSpecialFolder(int csidl);
