/*
 * Tests the archive layer: writing a 7z holding one file, listing its entries with or without the
 * extra header details, extracting chosen entries by index into a folder, and finding a zip member
 * by name. WriteForeignArchive builds archives with encoded headers, path tricks, links and
 * directories, so listing and extraction meet more than the writer's own output. Every fixture
 * test works in its own temporary folder. The shared dump mixes bytes that are not valid UTF-8
 * into SQL text, so a byte-for-byte compare catches any text conversion on the way.
 */
#include "platform/pack/archive_files.h"
#include "platform/pack/seven_zip_header.h"
#include "tests/support/foreign_archives.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// zlib CRC-32 of the whole buffer, starting from 0, is the value an entry's stored CRC is compared
// with.
quint32 zlibCrc(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

class ArchiveFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    const QByteArray dump = QByteArray("INSERT INTO `t` VALUES ('\x80\x9f\xa0\xff;');\n").repeated(500);
};

// The written archive stores the file unpacked ("Copy"), so the packed size equals the size. The
// details read from its header carry the zlib CRC and attributes whose low 15 bits are 32.
TEST_F(ArchiveFilesTest, OurArchiveHoldsOneStoredEntryWithItsHeaderDetails) {
    writeFile(path("20240105_t.sql"), dump);
    QStringList added;
    // addFile reports each added path with its byte size; exactly one call is expected, with the
    // full source path.
    WriteSevenZip(path("a.7z"), path("20240105_t.sql"), {.addFile = [&](const QString& f, qint64 size) {
                      added << f + "=" + QString::number(size);
                  }});
    EXPECT_EQ(added, QStringList{path("20240105_t.sql") + "=" + QString::number(dump.size())});

    QList<ArchiveEntry> listed;
    const QList<ArchiveEntry> entries =
        ListSevenZip(path("a.7z"), {.listFile = [&](const ArchiveEntry& e) { listed.append(e); }});
    ASSERT_EQ(entries.size(), 1);
    ASSERT_EQ(listed.size(), 1);
    const ArchiveEntry& e = entries[0];
    EXPECT_EQ(e.index, 0);
    // Only the base name is stored, with an empty folder.
    EXPECT_EQ(e.fileName, "20240105_t.sql");
    EXPECT_EQ(e.folder, "");
    EXPECT_EQ(e.size, dump.size());
    EXPECT_EQ(e.packedSize, std::optional<qint64>(dump.size()));
    EXPECT_EQ(e.crc, std::optional<quint32>(zlibCrc(dump)));
    EXPECT_EQ(e.method, "Copy");
    ASSERT_TRUE(e.attributes.has_value());
    EXPECT_EQ(*e.attributes & 0x7fff, 32u) << std::hex << *e.attributes;

    QTemporaryDir out;
    const ExtractOutcome outcome = ExtractSevenZip(path("a.7z"), {0}, out.path());
    EXPECT_TRUE(outcome.refused.isEmpty());
    EXPECT_EQ(readAll(out.filePath("20240105_t.sql")), dump);
}

// Writing to an existing archive path replaces the archive rather than adding to it. One entry
// with the new size remains, and no other file is left beside it.
TEST_F(ArchiveFilesTest, ASecondArchiveOfTheSameNameReplacesTheFirst) {
    writeFile(path("t.sql"), "first;\n");
    WriteSevenZip(path("a.7z"), path("t.sql"));
    writeFile(path("t.sql"), dump);
    WriteSevenZip(path("a.7z"), path("t.sql"));
    const QList<ArchiveEntry> entries = ListSevenZip(path("a.7z"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].size, dump.size());
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"a.7z", "t.sql"}));
}

// This header is encoded, so the header details stay unset: crc, packedSize, attributes and
// method. Index, name, folder and size still list. Extracting index 1 writes only that entry,
// under its base name and without its sub folder.
TEST_F(ArchiveFilesTest, AnEncodedHeaderListsWithoutTheHeaderDetailsAndExtractsByIndex) {
    WriteForeignArchive(path("two.7z"), {{"one.sql", "first;\n"}, {"sub/two.sql", dump}}, false, "lzma1");
    const QList<ArchiveEntry> entries = ListSevenZip(path("two.7z"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].index, 1);
    EXPECT_EQ(entries[1].fileName, "two.sql");
    EXPECT_EQ(entries[1].folder, "sub");
    EXPECT_EQ(entries[1].size, dump.size());
    for (const ArchiveEntry& e : entries) {
        EXPECT_FALSE(e.crc || e.packedSize || e.attributes);
        EXPECT_TRUE(e.method.isEmpty());
    }
    QTemporaryDir out;
    const ExtractOutcome outcome = ExtractSevenZip(path("two.7z"), {1}, out.path());
    EXPECT_EQ(outcome.written, QStringList{out.filePath("two.sql")});
    EXPECT_EQ(FolderEntries(out.path()), QStringList{"two.sql"});
    EXPECT_EQ(readAll(out.filePath("two.sql")), dump);
}

// Five entries aim outside or misuse the target: a parent-relative path, an absolute path, a
// symlink, a name ending in "..", and a directory. Three are refused. The two plain files land
// flat in temp under their base names, and nothing is added to the parent folder.
TEST_F(ArchiveFilesTest, HostileEntriesStayInTheFolderOrAreRefused) {
    const QString absolute = path("outside.sql");
    WriteForeignArchive(path("bad.7z"),
                        {{"../up.sql", "a;"},
                         {absolute.toUtf8(), "b;"},
                         {"link.sql", absolute.toUtf8(), AE_IFLNK},
                         {"folder/..", "c;"},
                         {"dir", "", AE_IFDIR}},
                        false, "store");
    QDir(dir.path()).mkdir("temp");
    const QString temp = path("temp");
    const ExtractOutcome outcome = ExtractSevenZip(path("bad.7z"), {0, 1, 2, 3, 4}, temp);
    EXPECT_EQ(outcome.refused.size(), 3) << outcome.refused.join('\n').toStdString();
    QStringList inTemp = FolderEntries(temp);
    EXPECT_EQ(inTemp, (QStringList{"outside.sql", "up.sql"}));
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"bad.7z", "temp"}));
}

// A symlink already at the target name is replaced by a regular file, so the linked file keeps its
// content.
TEST_F(ArchiveFilesTest, ExistingLinksAreReplacedNotFollowed) {
    writeFile(path("t.sql"), dump);
    WriteSevenZip(path("a.7z"), path("t.sql"));
    QDir(dir.path()).mkdir("temp");
    writeFile(path("victim"), "keep");
    ASSERT_TRUE(QFile::link(path("victim"), path("temp/t.sql")));
    ExtractSevenZip(path("a.7z"), {0}, path("temp"));
    EXPECT_EQ(readAll(path("victim")), "keep");
    EXPECT_FALSE(QFileInfo(path("temp/t.sql")).isSymLink());
    EXPECT_EQ(readAll(path("temp/t.sql")), dump);
}

// An archive with no entries lists as empty, while a file that is not an archive and a missing
// path both throw PackError.
TEST_F(ArchiveFilesTest, EmptyAndForeignArchives) {
    WriteForeignArchive(path("empty.7z"), {}, false, "store");
    EXPECT_TRUE(ListSevenZip(path("empty.7z")).isEmpty());
    writeFile(path("text.7z"), "not an archive");
    EXPECT_THROW(ListSevenZip(path("text.7z")), PackError);
    EXPECT_THROW(ListSevenZip(path("missing.7z")), PackError);
}

// The member is found by base name, ignoring case and its folder, and written under the name asked
// for. When nothing matches, false is returned and no file is written.
TEST_F(ArchiveFilesTest, ZipMemberFoundByNameWhateverItsCase) {
    WriteForeignArchive(path("b.zip"), {{"readme.txt", "x"}, {"dump/HOEOHR.SQL", dump}}, true, nullptr);
    WriteForeignArchive(path("none.zip"), {{"other.sql", "x"}}, true, nullptr);
    QTemporaryDir out;
    EXPECT_FALSE(ExtractZipMember(path("none.zip"), "hoeohr.sql", out.path()));
    EXPECT_TRUE(FolderEntries(out.path()).isEmpty());
    EXPECT_TRUE(ExtractZipMember(path("b.zip"), "hoeohr.sql", out.path()));
    EXPECT_EQ(FolderEntries(out.path()), QStringList{"hoeohr.sql"});
    EXPECT_EQ(readAll(out.filePath("hoeohr.sql")), dump);
}

// ReadSingleEntryDetails must give no value for four inputs: empty input, the first 31 bytes, a
// file short by its last 3 bytes, and only the first 32 bytes ("7z" plus bytes 2 to 31) with
// nothing after them.
TEST(SevenZipHeader, BrokenBytesGiveNoDetails) {
    QTemporaryDir dir;
    writeFile(dir.filePath("t.sql"), "x;\n");
    WriteSevenZip(dir.filePath("a.7z"), dir.filePath("t.sql"));
    const QByteArray good = readAll(dir.filePath("a.7z"));
    ASSERT_TRUE(ReadSingleEntryDetails(good).has_value());
    const QByteArray cases[] = {QByteArray(), good.left(31), good.left(good.size() - 3),
                                "7z" + good.mid(2, 30)};
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(ReadSingleEntryDetails(bytes).has_value()) << bytes.size();
}

} // namespace
