/*
 * Lists a folder's ticket files and derives what the review screen shows from their names.
 * TicketFileNames filters and sorts the files, and TicketEntryName strips the extension to give
 * each entry. TicketFieldsOf cuts fixed positions out of an entry, and TicketExportRows pairs each
 * coded entry with its list index.
 */
#include "capture/ticket_review.h"

#include "capture/code_file_name.h"
#include "platform/os/file_masks.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kShortestTicketName = 12;

bool AlphabeticalOrder(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // Letter case is ignored first, and the exact comparison breaks ties. So "a.tif" comes before
    // "B.tif", and "A.tif" before "a.tif".
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace

QStringList TicketFileNames(const QString& folder) {
    QStringList names;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        if (MatchesFileMask(info.fileName(), QStringLiteral("*.tif")) &&
            !IsProcessingCopy(info.fileName(), WorkFolderKind::Lottery))
            names.append(info.fileName());
    }
    std::sort(names.begin(), names.end(), AlphabeticalOrder);
    return names;
}

QString TicketEntryName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return fileName;
    QString name = fileName;
    // Every case-insensitive occurrence of the last extension is removed, so "x.tif.TIF" gives
    // "x".
    return name.remove(fileName.mid(dot), Qt::CaseInsensitive);
}

TicketEntry TicketEntryOf(const QString& folder, const QString& fileName) {
    return {TicketEntryName(fileName), QDir(folder).filePath(fileName)};
}

TicketFields TicketFieldsOf(const QString& entry) {
    if (entry.size() < kShortestTicketName || entry == kNoBarcodeEntry)
        return {};
    // The fields start at 0, 3, 6 and 9, with one separator between them. mid clips at the end of
    // the name, so a 12-character name gives a 3-character number.
    return {entry.mid(0, 2), entry.mid(3, 2), entry.mid(6, 2), entry.mid(9, 6)};
}

QList<TicketExportRow> TicketExportRows(const QStringList& entries) {
    QList<TicketExportRow> rows;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i] != kNoBarcodeEntry)
            rows.append({i, TicketFieldsOf(entries[i])});
    }
    return rows;
}

QString UnreadableTicketFilesMessage(const QStringList& filesWithErrors) {
    return QStringLiteral("อ่านไฟล์เหล่านี้ไม่ได้ :\n") + filesWithErrors.join(u'\n');
}
