/*
 * Builds the read-only list of a backup archive's entries and reads their IDs back out.
 * NewArchiveListView fixes nine columns. ArchiveListRow turns an ArchiveEntry into their texts in
 * the same order, and AddArchiveListRow adds the row unless the entry is a folder. ArchiveListIds
 * parses the column that ArchiveListRow fills with the entry index, so the IDs given to extraction
 * match the listed rows.
 */
#include "admin/archive_list_view.h"

#include "platform/os/date_format.h"
#include "platform/os/regional_settings.h"

#include <QHeaderView>

namespace {

// Has to stay the position of "ID" in the header labels and of e.index in ArchiveListRow's list;
// ArchiveListIds reads it.
constexpr int IdColumn = 7;
constexpr quint32 DirectoryAttribute = 0x10;
// FILE_ATTRIBUTE_UNIX_EXTENSION and the mode above it.
constexpr quint32 WindowsAttributes = 0x7fff;

// An absent value shows as an empty cell rather than 0.
template <typename T> QString optionalNumber(const std::optional<T>& value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

QTreeWidget* NewArchiveListView(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("ListView1"));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Dir"), QStringLiteral("Attr"),
                           QStringLiteral("FS Packed"), QStringLiteral("FS Unpacked"), QStringLiteral("CRC"),
                           QStringLiteral("Method"), QStringLiteral("ID"), QStringLiteral("Date-Time")});
    return list;
}

QStringList ArchiveListRow(const ArchiveEntry& e) {
    const RegionalSettings regional = CurrentRegionalSettings();
    // Zero-padded to eight upper-case hexadecimal digits: a CRC of 0x1a2b gives "00001A2B".
    const QString crc = e.crc ? QStringLiteral("%1").arg(*e.crc, 8, 16, QChar('0')).toUpper() : QString();
    // Only the low 15 bits are kept, so 0x81A40020 shows as 32.
    const QString attributes = e.attributes ? QString::number(*e.attributes & WindowsAttributes) : QString();
    const QString time =
        e.modified.isValid()
            ? FormatDateTime(regional.shortDateFormat + ' ' + regional.longTimeFormat, e.modified)
            : QString();
    return {e.fileName,
            e.folder,
            attributes,
            optionalNumber(e.packedSize),
            QString::number(e.size),
            crc,
            e.method,
            QString::number(e.index),
            time};
}

void AddArchiveListRow(QTreeWidget& list, const ArchiveEntry& entry) {
    // Skipped when the entry is flagged as a directory, or when its attributes have the 0x10 bit
    // set.
    if (entry.directory || (entry.attributes && (*entry.attributes & DirectoryAttribute)))
        return;
    list.addTopLevelItem(new QTreeWidgetItem(ArchiveListRow(entry)));
}

QList<int> ArchiveListIds(const QTreeWidget& list, bool selectedOnly) {
    QList<int> ids;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        // A row whose ID text is not a number yields 0.
        if (!selectedOnly || item->isSelected())
            ids.append(item->text(IdColumn).toInt());
    }
    return ids;
}
