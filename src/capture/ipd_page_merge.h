#pragma once
// Stored pages and newly scanned pages of one admission as one page file.
#include <QByteArray>
#include <QString>

struct MergedPages {
    QByteArray bytes;
    int pageCount = 0;
};

// The stored pages (when there are any) first, the new pages after them. Works through the files AN +
// "_old.tif" (the stored document) and AN + "_new.tif" (the merged one) in the work folder, which are deleted
// again on every path. The AN is taken as a plain file name (characters a name cannot hold become "_").
MergedPages MergeWithStoredPages(const QString& workFolder, const QString& an, const QByteArray& storedImage,
                                 const QByteArray& newImage);
