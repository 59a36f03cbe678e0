/*
 * Merges ticket files into a target file. MergeTicketFiles opens a page reader for the target and
 * one for each merged file, and MergedPageOrder turns their page counts into the output page
 * sequence. The pages are then written in that sequence through a temporary file that replaces the
 * target. The readers are released and the merged files deleted only after that write returns, so
 * a throw before then leaves every merged file in place.
 */
#include "capture/ticket_merge.h"

#include "capture/ticket_rename.h"
#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_page_file.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A page already in the page-file format has its directory copied raw from the selected page. Any
// other page is read and written anew in that format.
void WritePage(TiffHandle& out, TiffPageReader& source, int page) {
    if (source.isPageFileFormat(page))
        CopyTiffDirectoryRaw(source.select(page), out);
    else
        WritePageFileDirectory(out, source.read(page));
}

void DeleteMergedFile(const QString& path) {
    if (std::remove(QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

void RefuseTargetAmongMerged(const QString& target, const QStringList& merged) {
    // IsSameFile compares canonical paths, so another spelling of the target, or a link to it, is
    // refused as well.
    for (const QString& path : merged)
        if (IsSameFile(target, path))
            throw std::invalid_argument(
                QStringLiteral("ไฟล์ที่รวมเข้าอยู่ในรายการไฟล์ที่จะรวมด้วย : %1").arg(target).toStdString());
}

} // namespace

QList<MergedPage> MergedPageOrder(int targetPages, const QList<int>& mergedPages) {
    QList<MergedPage> order;
    for (int page = 0; page < targetPages; ++page)
        order.append({0, page});
    for (int file = 0; file < mergedPages.size(); ++file) {
        // Example: a target of 2 pages and merged files of 2 and 1 pages. The order starts as
        // [0:0, 0:1], then becomes [1:0, 1:1, 0:0, 0:1], and ends as [2:0, 1:0, 1:1, 0:0, 0:1].
        for (int page = 0; page < mergedPages[file]; ++page)
            order.insert(std::min<qsizetype>(page, order.size()), {file + 1, page});
    }
    return order;
}

void MergeTicketFiles(const QString& target, const QStringList& merged) {
    // Runs before any reader is opened, so a refused target touches no file.
    RefuseTargetAmongMerged(target, merged);
    std::vector<std::unique_ptr<TiffPageReader>> files;
    files.push_back(std::make_unique<TiffPageReader>(target));
    QList<int> mergedPages;
    for (const QString& path : merged) {
        files.push_back(std::make_unique<TiffPageReader>(path));
        mergedPages.append(files.back()->count());
    }
    const QList<MergedPage> order = MergedPageOrder(files.front()->count(), mergedPages);
    WriteTiffThroughTemporary(target, "w", [&](TiffHandle& out) {
        for (const MergedPage& page : order)
            WritePage(out, *files[page.file], page.page);
    });
    // Closes every reader before the merged files are removed.
    files.clear();
    for (const QString& path : merged)
        DeleteMergedFile(path);
}
