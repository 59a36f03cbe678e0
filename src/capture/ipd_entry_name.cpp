/*
 * Derives an import entry, and its admission number and category, from a page file's name by
 * position.
 */
#include "capture/ipd_entry_name.h"

namespace {
constexpr int AnLength = 9;
constexpr int CategoryStart = 10;
constexpr int CategoryLength = 2;
} // namespace

QString IpdEntryFromFileName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0)
        return fileName;
    QString entry = fileName;
    // Every match of the last extension is removed. For example, "a.tif.TIF" gives "a", and
    // "123456789x01.tif" gives "123456789x01".
    entry.remove(fileName.mid(dot), Qt::CaseInsensitive);
    return entry;
}

QString IpdEntryAn(const QString& entry) { return entry.left(AnLength); }

QString IpdEntryCategory(const QString& entry) {
    if (entry.size() < CategoryStart)
        return QStringLiteral("00");
    return entry.mid(CategoryStart, CategoryLength);
}

bool IsNoBarcodeEntry(const QString& entry) { return entry == QLatin1String("nobarcode"); }
