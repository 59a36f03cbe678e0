#include "tests/support/foreign_archives.h"

#include <QFile>
#include <gtest/gtest.h>

#include <archive.h>

// Writes a zip or 7z archive with libarchive from in-memory members, giving regular files their
// bytes and links their target, so tests can read archives that the program itself did not make.
void WriteForeignArchive(const QString& path, const QList<ArchiveMember>& members, bool zip,
                         const char* compression) {
    archive* a = archive_write_new();
    zip ? archive_write_set_format_zip(a) : archive_write_set_format_7zip(a);
    if (compression) {
        // The compression option is set under the 7zip format name.
        EXPECT_EQ(archive_write_set_format_option(a, "7zip", "compression", compression), ARCHIVE_OK);
    }
    EXPECT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const ArchiveMember& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.constData());
        archive_entry_set_filetype(e, m.type);
        archive_entry_set_perm(e, 0644);
        // A link carries its target in data and gets no size; other types record data's length as
        // their size.
        if (m.type == AE_IFLNK)
            archive_entry_set_symlink(e, m.data.constData());
        else
            archive_entry_set_size(e, m.data.size());
        archive_write_header(a, e);
        // Only regular files have a body written after the header.
        if (m.type == AE_IFREG)
            archive_write_data(a, m.data.constData(), size_t(m.data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}
