/*
 * Handles the files left in a work folder by a processing that did not finish.
 * RecoverProcessingCopy turns the processing copy into a new dated page file, and
 * RemoveStaleTemporaries deletes the hidden ".part" files. ClearAfterUnfinishedProcessing runs the
 * two in that order and tells the operator the recovered name. Errors from renaming or deleting
 * are raised as std::runtime_error with the system's error text, and they pass out of every
 * function here.
 */
#include "capture/processing_copy.h"

#include "capture/code_file_name.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/ui/dialog_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

void moveFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw std::runtime_error(QStringLiteral("ย้ายไฟล์ไม่ได้ : %1 -> %2: %3")
                                     .arg(from, to, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
}

// A file that is already gone (ENOENT) counts as removed, so clearing a folder twice does not
// throw.
void removeFile(const QString& path) {
    if (std::remove(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw std::runtime_error(QStringLiteral("ลบไฟล์ไม่ได้ : %1: %2")
                                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
}

} // namespace

QString RecoverProcessingCopy(const QString& folder, const QString& copyName) {
    const QDir dir(folder);
    const QString copy = dir.filePath(copyName);
    if (!QFileInfo::exists(copy))
        return QString();
    // The predicate lets DatedFileName skip names already in the folder, so an earlier recovered
    // file is never reused.
    const QString name = DatedFileName(QStringLiteral("recovered"),
                                       [&](const QString& fileName) { return dir.exists(fileName); });
    const QString recovered = dir.filePath(name);
    // The copy is read page by page and written again in the page-file format. If reading or
    // writing throws, the raw copy is moved to the recovered name instead, so its pages are kept
    // even when they cannot be decoded.
    try {
        TiffPageReader reader(copy);
        WritePageFileFromAll(recovered, reader);
    } catch (const std::exception&) {
        moveFile(copy, recovered);
        return name;
    }
    // The copy is removed only after the rewrite succeeded.
    removeFile(copy);
    return name;
}

void RemoveStaleTemporaries(const QString& folder) {
    const QDir dir(folder);
    // Hidden and System are included because the temporaries start with a dot and would otherwise
    // be left out of the listing.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(u'.') && name.endsWith(QStringLiteral(".part")))
            removeFile(dir.filePath(name));
}

void ClearAfterUnfinishedProcessing(const QString& folder, const QString& copyName) {
    const QString recovered = RecoverProcessingCopy(folder, copyName);
    RemoveStaleTemporaries(folder);
    // The message appears only when a copy was actually found.
    if (!recovered.isEmpty())
        ShowMessage(RecoveredCopyMessage(recovered));
}

QString RecoveredCopyMessage(const QString& fileName) {
    return QStringLiteral("การประมวลผลครั้งก่อนไม่เสร็จ หน้าของชุดนั้นเก็บไว้ในไฟล์ ") + fileName;
}
