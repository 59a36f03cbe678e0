/*
 * Tests MatchesFileMask, DeleteFilesByMask and GetSpecialFolder. The mask table shows that
 * matching is case-insensitive, covers the whole name, takes * and ? as wildcards and takes
 * brackets literally. The deletion tests build a folder under GetTempFolder() with the support
 * helpers touch and FolderEntries, then check which entries survive and what boolean comes back.
 */
#include "tests/support/test_files.h"

#include "platform/os/app_paths.h"
#include "platform/os/file_masks.h"
#include "platform/os/special_folders.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {} // namespace

TEST(FileMasks, MatchesWindowsMasks) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // "*.*" matches a name with no dot, "?" stands for exactly one character, and the mask must
    // cover the whole name, so "a_old.tiff" fails "*_old.tif". The Thai name shows a non-ASCII
    // name against an upper-case extension.
    const Case cases[] = {
        {"a_old.tif", "*_old.tif", true},
        {"A_OLD.TIF", "*_old.tif", true},
        {"a_old.tiff", "*_old.tif", false},
        {"old.tif", "*_old.tif", false},
        {"x.sql", "*.sql", true},
        {"readme", "*.*", true},
        {"JPG_1.jpg", "JPG_?.jpg", true},
        {"JPG_10.jpg", "JPG_?.jpg", false},
        {"abc", "a*c*", true},
        {"ตั๋ว.tif", "*.TIF", true},
        {"a.tif", "a.tif", true},
        {"[a].tif", "[a].tif", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFileMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.matches)
            << c.name << " ~ " << c.mask;
}

TEST(FileMasks, DeletesOnlyMatchingFilesOfTheFolder) {
    const QString folder = GetTempFolder() + "zevo/";
    // A folder whose own name matches the mask and which holds a matching file shows that folders
    // are neither deleted nor entered. The file outside the folder shows that the mask applies
    // only to the named folder.
    QDir().mkpath(folder + "sub_old.tif");
    for (const char* name : {"1_old.tif", "2_OLD.TIF", "2.tif", ".hidden_old.tif"})
        touch(folder + name);
    touch(folder + "sub_old.tif/inner_old.tif");
    touch(GetTempFolder() + "outside_old.tif");

    EXPECT_TRUE(DeleteFilesByMask(folder + "*_old.tif"));
    // The hidden ".hidden_old.tif" is absent here, so dot files are deleted like any other
    // matching file.
    EXPECT_EQ(FolderEntries(folder), QStringList({"2.tif", "sub_old.tif"}));
    EXPECT_EQ(FolderEntries(folder + "sub_old.tif"), QStringList({"inner_old.tif"}));
    EXPECT_TRUE(QFile::exists(GetTempFolder() + "outside_old.tif"));
}

TEST(FileMasks, ResultWithoutMatchesAndWithOnlyFolders) {
    const QString folder = GetTempFolder() + "zevo/";
    QDir().mkpath(folder + "dir.sql");
    touch(folder + "keep.tif");
    // False when nothing matches, yet true when the only match is a folder, which is kept.
    EXPECT_FALSE(DeleteFilesByMask(folder + "*.pdf"));
    EXPECT_TRUE(DeleteFilesByMask(folder + "*.sql"));
    EXPECT_TRUE(QFileInfo(folder + "dir.sql").isDir());
    // A path with no name part, or in a folder that does not exist, gives false. A plain name with
    // no wildcard deletes just that file.
    EXPECT_FALSE(DeleteFilesByMask(folder));
    EXPECT_FALSE(DeleteFilesByMask(GetTempFolder() + "missing/*.tif"));
    EXPECT_TRUE(DeleteFilesByMask(folder + "keep.tif"));
    EXPECT_FALSE(QFile::exists(folder + "keep.tif"));
}

TEST(SpecialFolders, MapsToXdgFolders) {
    struct Case {
        int csidl;
        QString expected;
    };
    const QString home = TestHome();
    // Each csidl number is paired with the folder expected under TestHome(); numbers with no
    // mapping give an empty QString.
    const Case cases[] = {
        {0x23, home + "/.local/share"},
        {0x1c, home + "/.local/share"},
        {0x1a, home + "/.config"},
        {0x28, home},
        {0x00, home + "/Desktop"},
        {0x05, home + "/Documents"},
        {0x24, QString()},
        {-1, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSpecialFolder(c.csidl), c.expected) << c.csidl;
}
