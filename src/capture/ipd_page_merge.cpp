/*
 * Builds one page file from an admission's stored pages and its new scan, with the stored pages
 * first. It works through two temporary files in the work folder, and a scope guard deletes them
 * on every exit.
 */
#include "capture/ipd_page_merge.h"

#include "capture/code_file_name.h"
#include "capture/ipd_backup_copy.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/atomic_file.h"

#include <QDir>
#include <QFile>

namespace {

// Deletes the temporary files of the merge when it ends, also when an error passes.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(QStringList paths) : m_paths(std::move(paths)) {}
    ~RemovedAtEnd() {
        for (const QString& path : m_paths)
            QFile::remove(path);
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    QStringList m_paths;
};

} // namespace

MergedPages MergeWithStoredPages(const QString& workFolder, const QString& an, const QByteArray& storedImage,
                                 const QByteArray& newImage) {
    const QString base = QDir(workFolder).filePath(SafeFileNameFromCode(an));
    const QString oldFile = base + QStringLiteral("_old.tif");
    const QString newFile = base + QStringLiteral("_new.tif");
    // This is declared before any file is written, so both temporary files are removed even when a
    // write or a page read throws.
    const RemovedAtEnd temporaries({oldFile, newFile});
    WriteFileAtomically(newFile, newImage);
    if (!storedImage.isEmpty()) {
        WriteFileAtomically(oldFile, storedImage);
        TiffPageReader stored(oldFile);
        const int storedPages = stored.count();
        // Each stored page i is inserted at position i of the new file, so the stored pages keep
        // their order ahead of the new ones. For example, 3 stored and 2 new pages give s0 s1 s2
        // n0 n1, a count of 5.
        for (int i = 0; i < storedPages; ++i)
            InsertPageFileFrom(newFile, i, stored, i);
    }
    // When the stored image is empty, no old file is written and the result holds only the new
    // pages.
    return MergedPages{ReadPageFileBytes(newFile), TiffPageCount(newFile)};
}
