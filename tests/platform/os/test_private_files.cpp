/*
 * Tests the owner-only file helpers: MakePrivateFolder creates missing folders with mode 0700 and
 * leaves existing ones as they are, while OpenPrivateFile and CreatePrivateFile leave a file empty
 * with mode 0600. FilePermissionBits, writeFile and readAll come from the test support files.
 */
#include "platform/os/private_files.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(PrivateFiles, FoldersMadeAreOwnerOnlyAndFoldersThereKeepTheirMode) {
    const QString there = TestHome() + "/there";
    ASSERT_TRUE(QDir().mkpath(there));
    // The existing folder is set to 0755 so that any change to its mode by MakePrivateFolder would
    // show.
    QFile::setPermissions(there, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Both missing levels are created, and the trailing slash is accepted.
    ASSERT_TRUE(MakePrivateFolder(there + "/made/deeper/"));
    EXPECT_EQ(FilePermissionBits(there), mode_t(0755));
    EXPECT_EQ(FilePermissionBits(there + "/made"), mode_t(0700));
    EXPECT_EQ(FilePermissionBits(there + "/made/deeper"), mode_t(0700));
    EXPECT_TRUE(MakePrivateFolder(there));
    EXPECT_EQ(FilePermissionBits(there), mode_t(0755));
    writeFile(there + "/file", "x");
    // False when part of the path is a file.
    EXPECT_FALSE(MakePrivateFolder(there + "/file/below"));
}

TEST(PrivateFiles, AFileOpenedOrCreatedForWritingIsOwnerOnlyAndEmpty) {
    const QString old = TestHome() + "/old.sql";
    // Both paths start from an existing 0644 file with content, and both must tighten the mode to
    // 0600 and truncate the file.
    for (const bool open : {true, false}) {
        writeFile(old, "old rows");
        QFile::setPermissions(old,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (open) {
            QFile file(old);
            ASSERT_TRUE(OpenPrivateFile(file));
        } else {
            CreatePrivateFile(old);
        }
        EXPECT_EQ(FilePermissionBits(old), mode_t(0600)) << open;
        EXPECT_EQ(readAll(old), "") << open;
    }
    const QString fresh = TestHome() + "/fresh.sql";
    CreatePrivateFile(fresh);
    EXPECT_EQ(FilePermissionBits(fresh), mode_t(0600));
    // CreatePrivateFile does not create missing parent folders; it throws instead.
    EXPECT_THROW(CreatePrivateFile(TestHome() + "/missing/x.sql"), std::runtime_error);
}

} // namespace
