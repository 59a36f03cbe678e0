#pragma once
// Merging ticket files into the file of the list's first entry. Each merged file's pages go, in their
// order, in front of the target's pages, so the last merged file comes first and the target's own
// pages last.
#include <QList>
#include <QString>
#include <QStringList>

struct MergedPage {
    int file = 0; // 0 = the target, 1.. = the merged files in list order
    int page = 0;

    bool operator==(const MergedPage&) const = default;
};

// The pages of the merged target, given the page counts of the target and of the merged files: each
// merged file in turn has its page p inserted at position p.
QList<MergedPage> MergedPageOrder(int targetPages, const QList<int>& mergedPages);

// Writes the merged target through a temporary file renamed over it, then deletes the merged files.
// Pages already in the page-file format are copied unchanged, others are written in it. Throws when a
// file cannot be read or written; the files are unchanged then. Throws also when a merged file cannot
// be deleted after the target was written, and refuses a target that is among the merged files before
// touching any file.
void MergeTicketFiles(const QString& target, const QStringList& merged);
