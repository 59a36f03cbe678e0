#pragma once
// 7z and zip archives written by libarchive itself, as another tool would write them.
#include <QByteArray>
#include <QList>
#include <QString>

#include <archive_entry.h>

struct ArchiveMember {
    QByteArray name;
    QByteArray data; // the target of a link
    unsigned type = AE_IFREG;
};

// compression: libarchive's 7z option ("store", "lzma1", ...), or its default when null.
void WriteForeignArchive(const QString& path, const QList<ArchiveMember>& members, bool zip,
                         const char* compression = nullptr);
