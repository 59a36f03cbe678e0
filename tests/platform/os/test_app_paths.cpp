/*
 * Checks the path helpers. SplitAppPath must break a module path into exe path, exe name, folder
 * and name. AddTrailingBackslash must end a path with a slash. GetTempFolder must create a private
 * temp folder under the test home and fill AppTempFolder with the same path.
 */
#include "platform/os/app_paths.h"
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <gtest/gtest.h>

struct PathCase {
    const char* module;
    const char* exePath;
    const char* exeName;
    const char* folder;
    const char* name;
};

TEST(AppPaths, SplitsModulePath) {
    const PathCase cases[] = {
        {"/opt/quoralis/bin/quoralis", "/opt/quoralis/bin/quoralis", "quoralis", "/opt/quoralis/bin/", "quoralis"},
        {"\\\\?\\C:\\Prog\\Quoralis.exe", "C:\\Prog\\Quoralis.exe", "Quoralis.exe", "C:\\Prog\\/", "Quoralis"},
        {"/usr/bin/tool.v2.bin", "/usr/bin/tool.v2.bin", "tool.v2.bin", "/usr/bin/", "tool.v2"},
        {"/usr/bin/.hidden", "/usr/bin/.hidden", ".hidden", "/usr/bin/", ".hidden"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        const AppPathParts parts = SplitAppPath(QString::fromUtf8(c.module));
        EXPECT_EQ(parts.exePath, QString::fromUtf8(c.exePath)) << c.module;
        EXPECT_EQ(parts.exeName, QString::fromUtf8(c.exeName)) << c.module;
        EXPECT_EQ(parts.folder, QString::fromUtf8(c.folder)) << c.module;
        EXPECT_EQ(parts.name, QString::fromUtf8(c.name)) << c.module;
    }
}

TEST(AppPaths, AddTrailingBackslash) {
    // Empty input stays empty, and a slash is added only when the path does not already end with
    // one.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("/a"), "/a/");
    EXPECT_EQ(AddTrailingBackslash("/a/"), "/a/");
}

TEST(AppPaths, TempFolderIsPrivateUnderState) {
    const QString temp = GetTempFolder();
    EXPECT_EQ(temp, TestHome() + "/.local/state/quoralis/temp/");
    const QFileInfo info(temp);
    ASSERT_TRUE(info.isDir());
    // Only the group and other read and write bits must be clear; owner bits and execute bits are
    // not checked.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(AppTempFolder, temp);
    EXPECT_TRUE(AppExeName.startsWith("test_platform_os"));
}
