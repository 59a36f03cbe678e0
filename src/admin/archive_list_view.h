#pragma once
// The archive list of the backup and restore screens: one row per entry that is no folder.
#include "platform/pack/archive_files.h"

#include <QList>
#include <QStringList>
#include <QTreeWidget>

// "Filename", "Dir", "Attr", "FS Packed", "FS Unpacked", "CRC", "Method", "ID", "Date-Time".
QTreeWidget* NewArchiveListView(QWidget* parent);
// The row's texts; the attribute word without the Unix-extension flag and mode, the CRC as eight
// upper-case hexadecimal digits, the time in the regional settings' short date and long time.
QStringList ArchiveListRow(const ArchiveEntry& entry);
// Adds the entry's row; folders (attribute 16) are skipped.
void AddArchiveListRow(QTreeWidget& list, const ArchiveEntry& entry);
// The "ID" of every row, or of the selected rows only, in row order.
QList<int> ArchiveListIds(const QTreeWidget& list, bool selectedOnly = false);
inline constexpr int ArchiveListFileColumn = 0;
