/*
 * Matches names against Windows-style masks by trying each possible split at a star, and deletes
 * the matching plain files of one folder.
 */
#include "platform/os/file_masks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Whether the name from index n on matches the mask from index m on; each star tries every start
// in the rest of the name for the rest of the mask.
bool matchFrom(const QString& name, qsizetype n, const QString& mask, qsizetype m) {
    while (m < mask.size()) {
        const QChar c = mask.at(m);
        if (c == '*') {
            // A run of stars acts as one star.
            while (m < mask.size() && mask.at(m) == '*')
                ++m;
            // A star at the end matches any rest of the name, also an empty one.
            if (m == mask.size())
                return true;
            for (qsizetype from = n; from <= name.size(); ++from)
                if (matchFrom(name, from, mask, m))
                    return true;
            return false;
        }
        if (n == name.size())
            return false;
        // Case-folded comparison, so "A?C" matches "abc".
        if (c != '?' && c.toCaseFolded() != name.at(n).toCaseFolded())
            return false;
        ++n;
        ++m;
    }
    return n == name.size();
}

} // namespace

bool MatchesFileMask(const QString& name, const QString& mask) {
    if (mask == QLatin1String("*.*"))
        return true;
    return matchFrom(name, 0, mask, 0);
}

bool DeleteFilesByMask(const QString& pathWithMask) {
    const QFileInfo path(pathWithMask);
    const QString mask = path.fileName();
    if (mask.isEmpty())
        return false;
    const QDir folder(path.absolutePath());
    bool matched = false;
    // Hidden and system entries are listed too, but never "." and "..".
    const auto entries = folder.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!MatchesFileMask(entry.fileName(), mask))
            continue;
        matched = true;
        // A matching folder counts toward the result but is left in place.
        if (entry.isDir())
            continue;
        // Stops at the first failure; files deleted before it stay deleted.
        if (!QFile::remove(folder.filePath(entry.fileName())))
            return false;
    }
    return matched;
}
