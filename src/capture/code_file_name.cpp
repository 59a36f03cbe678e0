/*
 * Applies the naming rules for files in a capture work folder: which base names are reserved,
 * which typed names a rename may use, and which file is the processing copy. It also builds dated
 * names that do not collide, using the caller's FileNameTaken test.
 */
#include "capture/code_file_name.h"

#include "platform/os/clock.h"

#include <QLocale>

namespace {

// chopped(4) drops the ".tif" of the processing copy names.
QString baseNameOf(const QString& fileName) { return fileName.chopped(4); }

} // namespace

bool IsReservedBaseName(const QString& base, WorkFolderKind folder) {
    for (const QString& copy : {kLotteryProcessingCopy, kIpdProcessingCopy})
        if (base.compare(baseNameOf(copy), Qt::CaseInsensitive) == 0)
            return true;
    return base == u"." || base == u".." || base.endsWith(u"_old", Qt::CaseInsensitive) ||
           (folder == WorkFolderKind::Inpatient && base.endsWith(u"_new", Qt::CaseInsensitive));
}

bool IsAllowedNewBaseName(const QString& name, WorkFolderKind folder) {
    return !name.startsWith(u'.') && !IsReservedBaseName(name, folder);
}

bool IsProcessingCopy(const QString& fileName, WorkFolderKind folder) {
    return fileName == (folder == WorkFolderKind::Lottery ? kLotteryProcessingCopy : kIpdProcessingCopy);
}

QString DatedFileName(const QString& prefix, const FileNameTaken& taken) {
    const QString dated = prefix + u'_' + QLocale::c().toString(ClockNow(), u"ddMMyyyy_hhmmss");
    QString name = dated + QStringLiteral(".tif");
    // Example: when the dated name is taken, "_2" is tried, then "_3", and so on until `taken`
    // returns false; the loop has no upper bound.
    for (int n = 2; taken(name); ++n)
        name = dated + u'_' + QString::number(n) + QStringLiteral(".tif");
    return name;
}

QString NoBarcodeFileName(const FileNameTaken& taken) {
    const QString plain = QStringLiteral("nobarcode.tif");
    // The plain name is used only while it is free.
    return taken(plain) ? DatedFileName(QStringLiteral("nobarcode"), taken) : plain;
}
