/*
 * Reads and writes archives through libarchive handles held by unique_ptrs with matching free
 * calls, and turns failures into a PackError that names the step and the path. WriteSevenZip
 * streams one file into a stored 7z entry. ListSevenZip walks the headers and, for a single entry,
 * adds what the raw header parser reports. ExtractSevenZip and ExtractZipMember walk the headers
 * again and copy the chosen entries through writeEntry. Each file written goes first to a new
 * temporary sibling with owner-only permissions and is then committed over the target.
 */
#include "platform/pack/archive_files.h"

#include "platform/os/atomic_file.h"
#include "platform/pack/seven_zip_header.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace {

constexpr qsizetype Chunk = 256 * 1024;

struct ReadCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryCloser {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using Reader = std::unique_ptr<archive, ReadCloser>;
using Writer = std::unique_ptr<archive, WriteCloser>;

[[noreturn]] void fail(const QString& what, const QString& path, archive* a) {
    // libarchive's message is added when there is a handle and it has one; otherwise the text ends
    // after the colon.
    const char* text = a ? archive_error_string(a) : nullptr;
    throw PackError(QStringLiteral("%1 %2: %3").arg(what, path, text ? QString::fromUtf8(text) : QString()));
}

Reader openReader(const QString& path, bool zip) {
    Reader a(archive_read_new());
    // Each reader knows only one format, so a 7z file opened as zip, or the other way round, fails
    // to open.
    zip ? archive_read_support_format_zip(a.get()) : archive_read_support_format_7zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) != ARCHIVE_OK)
        fail(QStringLiteral("เปิดแฟ้มบีบอัดไม่ได้"), path, a.get());
    return a;
}

QString entryName(archive_entry* e) {
    // The UTF-8 name is preferred; otherwise the raw name is read as local 8-bit text.
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    const char* name = archive_entry_pathname(e);
    return name ? QString::fromLocal8Bit(name) : QString();
}

// The name after the last folder separator; empty when nothing usable is left.
QString baseName(const QString& name) {
    // Both separators count: "a/b\\c.txt" gives "c.txt", while "dir/" or ".." gives empty, so a
    // kept name joined to a folder names a file directly inside it.
    const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString base = name.mid(slash + 1);
    return base == u"." || base == u".." ? QString() : base;
}

ArchiveEntry describe(archive_entry* e, int index) {
    ArchiveEntry entry;
    entry.index = index;
    entry.name = entryName(e);
    const qsizetype slash = qMax(entry.name.lastIndexOf(u'/'), entry.name.lastIndexOf(u'\\'));
    entry.fileName = entry.name.mid(slash + 1);
    entry.folder = slash >= 0 ? entry.name.left(slash) : QString();
    entry.size = archive_entry_size(e);
    entry.directory = archive_entry_filetype(e) == AE_IFDIR;
    // Without a stored time, modified stays an invalid QDateTime.
    if (archive_entry_mtime_is_set(e))
        entry.modified = QDateTime::fromSecsSinceEpoch(archive_entry_mtime(e));
    return entry;
}

void commit(const QString& temporary, const QString& target) {
    try {
        CommitTemporaryFile(temporary, target);
    } catch (const std::exception& e) {
        // The temporary is removed when the commit fails, and the message is thrown again as a
        // PackError.
        QFile::remove(temporary);
        throw PackError(QString::fromUtf8(e.what()));
    }
}

// Copies the entry's data into a hidden sibling of target and renames it into place.
void writeEntry(archive* a, const QString& archivePath, const QString& target, qint64& done,
                const ArchiveEvents& events) {
    const QString temporary = TemporarySiblingPath(target);
    QFile out(temporary);
    // NewOnly fails rather than reuse a file already at the temporary name.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw PackError(QStringLiteral("เขียนแฟ้มไม่ได้ %1: %2").arg(target, out.errorString()));
    QByteArray buffer(Chunk, Qt::Uninitialized);
    qint64 fileDone = 0;
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            out.remove();
            fail(QStringLiteral("อ่านแฟ้มบีบอัดไม่ได้"), archivePath, a);
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            const QString error = out.errorString();
            out.remove();
            throw PackError(QStringLiteral("เขียนแฟ้มไม่ได้ %1: %2").arg(target, error));
        }
        // done runs across all entries of one extraction, while fileDone restarts for each entry.
        done += n;
        fileDone += n;
        if (events.progress)
            events.progress(done, fileDone);
    }
    // Closed before the commit so that all data is written out first.
    out.close();
    commit(temporary, target);
}

} // namespace

void WriteSevenZip(const QString& archivePath, const QString& file, const ArchiveEvents& events) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw PackError(QStringLiteral("อ่านแฟ้มไม่ได้ %1: %2").arg(file, in.errorString()));
    const QFileInfo info(file);
    if (events.addFile)
        events.addFile(file, in.size());
    const QString temporary = TemporarySiblingPath(archivePath);
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw PackError(QStringLiteral("สร้างแฟ้มบีบอัดไม่ได้ %1: %2").arg(archivePath, out.errorString()));
    Writer a(archive_write_new());
    archive_write_set_format_7zip(a.get());
    // Compression "store" keeps the data unchanged. libarchive writes to the descriptor owned by
    // the QFile, so the writer is freed before that file is closed.
    if (archive_write_set_format_option(a.get(), "7zip", "compression", "store") != ARCHIVE_OK ||
        archive_write_open_fd(a.get(), out.handle()) != ARCHIVE_OK) {
        out.remove();
        fail(QStringLiteral("สร้างแฟ้มบีบอัดไม่ได้"), archivePath, a.get());
    }
    // Frees the writer before removing the temporary, then throws; every failure after the writer
    // opens goes through here.
    const auto discard = [&](const QString& what) {
        a.reset();
        out.remove();
        throw PackError(QStringLiteral("%1 %2").arg(what, archivePath));
    };
    std::unique_ptr<archive_entry, EntryCloser> entry(archive_entry_new());
    // Only the base name is stored, so the archive holds no folders; the entry gets 0644 while the
    // archive file itself is owner-only.
    archive_entry_set_pathname_utf8(entry.get(), info.fileName().toUtf8().constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), in.size());
    archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
    if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK)
        discard(QStringLiteral("สร้างแฟ้มบีบอัดไม่ได้"));
    QByteArray buffer(Chunk, Qt::Uninitialized);
    qint64 done = 0;
    // progress reports the same count twice because there is only one file.
    for (qint64 n; (n = in.read(buffer.data(), buffer.size())) > 0;) {
        if (archive_write_data(a.get(), buffer.constData(), size_t(n)) != n)
            discard(QStringLiteral("เขียนแฟ้มบีบอัดไม่ได้"));
        done += n;
        if (events.progress)
            events.progress(done, done);
    }
    // Only a successful close leaves an archive complete enough to commit.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        discard(QStringLiteral("เขียนแฟ้มบีบอัดไม่ได้"));
    a.reset();
    out.close();
    commit(temporary, archivePath);
}

QList<ArchiveEntry> ListSevenZip(const QString& path, const ArchiveEvents& events) {
    const Reader a = openReader(path, false);
    QList<ArchiveEntry> entries;
    archive_entry* e = nullptr;
    int status;
    // A warning still counts as a header that was read; each entry's index is its position in the
    // walk.
    while ((status = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || status == ARCHIVE_WARN)
        entries.append(describe(e, int(entries.size())));
    if (status != ARCHIVE_EOF)
        fail(QStringLiteral("อ่านแฟ้มบีบอัดไม่ได้"), path, a.get());
    if (entries.size() == 1) {
        // Extra details are read only for a single entry. packedSize and method are set whenever
        // the header parses; attributes and crc only when defined. When parsing fails, all of them
        // stay empty.
        if (const auto details = ReadSingleEntryDetailsOfFile(path)) {
            ArchiveEntry& only = entries.front();
            if (details->attributesDefined)
                only.attributes = details->attributes;
            if (details->crcDefined)
                only.crc = details->crc;
            only.packedSize = qint64(details->packedSize);
            only.method = details->method;
        }
    }
    // listFile runs after the whole walk, so an archive that fails to read throws before any call.
    if (events.listFile)
        for (const ArchiveEntry& entry : entries)
            events.listFile(entry);
    return entries;
}

ExtractOutcome ExtractSevenZip(const QString& path, const QList<int>& indexes, const QString& folder,
                               const ArchiveEvents& events) {
    const Reader a = openReader(path, false);
    ExtractOutcome outcome;
    archive_entry* e = nullptr;
    qint64 done = 0;
    int status;
    // index counts every header, chosen or not, so it matches ListSevenZip's numbering.
    for (int index = 0;
         (status = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || status == ARCHIVE_WARN; ++index) {
        if (!indexes.contains(index))
            continue;
        const QString name = entryName(e);
        const QString base = baseName(name);
        // Directories, links and entries without a usable name are recorded in refused, and the
        // walk goes on.
        if (base.isEmpty() || archive_entry_filetype(e) != AE_IFREG) {
            outcome.refused.append(QStringLiteral("ไม่แตกแฟ้ม \"%1\": ไม่ใช่แฟ้มธรรมดาที่มีชื่อ").arg(name));
            continue;
        }
        if (events.extractFile)
            events.extractFile(name);
        // Two chosen entries with the same base name end up in one file, the later replacing the
        // earlier, and written then names that file twice.
        const QString target = QDir(folder).filePath(base);
        writeEntry(a.get(), path, target, done, events);
        outcome.written.append(target);
    }
    if (status != ARCHIVE_EOF)
        fail(QStringLiteral("อ่านแฟ้มบีบอัดไม่ได้"), path, a.get());
    return outcome;
}

bool ExtractZipMember(const QString& zip, const QString& memberName, const QString& folder) {
    const Reader a = openReader(zip, true);
    archive_entry* e = nullptr;
    int status;
    while ((status = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        // The first regular file whose base name matches is taken: "DATA.DBF" matches
        // "sub/data.dbf" and is written as folder/DATA.DBF.
        if (archive_entry_filetype(e) != AE_IFREG ||
            baseName(entryName(e)).compare(memberName, Qt::CaseInsensitive) != 0)
            continue;
        qint64 done = 0;
        writeEntry(a.get(), zip, QDir(folder).filePath(memberName), done, {});
        return true;
    }
    if (status != ARCHIVE_EOF)
        fail(QStringLiteral("อ่านแฟ้มบีบอัดไม่ได้"), zip, a.get());
    return false;
}
