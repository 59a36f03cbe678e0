#include "capture/ipd_backup_copy.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

dev_t deviceOf(const QString& path) {
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_dev : 0;
}

// A backup root on the work folder's file system (the files are renamed), and one on another, the
// memory file system, when it is one (the files are copied).
struct BackupPlace {
    const char* name;
    bool otherFileSystem;
};

class IpdBackupMovesTo : public testing::TestWithParam<BackupPlace> {
protected:
    void SetUp() override {
        work = TestHome() + "/zevi/";
        QDir().mkpath(work);
        if (!GetParam().otherFileSystem) {
            root = TestHome() + "/backup";
            return;
        }
        if (deviceOf("/dev/shm") == 0 || deviceOf("/dev/shm") == deviceOf(work))
            GTEST_SKIP() << "no second file system at /dev/shm";
        root = QStringLiteral("/dev/shm/quoralis-test-%1").arg(QCoreApplication::applicationPid());
    }
    void TearDown() override {
        if (GetParam().otherFileSystem && !root.isEmpty())
            QDir(root).removeRecursively();
    }

    QString work;
    QString root;
};

// Every file leaves the work folder for its month's folder with its pages, over an older file of its
// name; the moves finish on their own after MostPending files, and no temporary file is left behind.
TEST_P(IpdBackupMovesTo, EveryFileArrivesWithItsPagesAndLeavesTheWorkFolder) {
    const QString month = root + "/ipd/2024_03/";
    QDir().mkpath(month);
    writeFile(month + "F0.tif", "older pages");
    QStringList arrived;
    IpdBackupMoves moves;
    for (int i = 0; i <= IpdBackupMoves::MostPending; ++i) {
        const QString name = QStringLiteral("F%1.tif").arg(i);
        const QByteArray pages = "pages of " + name.toLatin1();
        writeFile(work + name, pages);
        moves.move(work + name, pages, month);
        arrived.append(name);
    }
    EXPECT_EQ(FolderEntries(work), QStringList{QStringLiteral("F16.tif")})
        << "the first files moved on their own";
    moves.finish();

    arrived.sort();
    EXPECT_EQ(FolderEntries(work), QStringList());
    EXPECT_EQ(FolderEntries(month), arrived);
    EXPECT_EQ(readAll(month + "F0.tif"), "pages of F0.tif");
    EXPECT_EQ(readAll(month + "F16.tif"), "pages of F16.tif");
    EXPECT_FALSE(moves.pending());
}

// The move of B cannot be put in place (a folder stands under its name): A, moved before it, leaves the
// work folder once the moves are finished again; B stays waiting, and no copy of it is left over.
TEST_P(IpdBackupMovesTo, AFileThatCannotBePutInPlaceStaysWaiting) {
    const QString backup = root + "/ipd/2024_03/";
    QDir().mkpath(backup + "B.tif/inside");
    writeFile(work + "A.tif", "pages of A");
    writeFile(work + "B.tif", "pages of B");

    IpdBackupMoves moves;
    moves.move(work + "A.tif", "pages of A", backup);
    moves.move(work + "B.tif", "pages of B", backup);
    EXPECT_EQ(FolderEntries(work), (QStringList{"A.tif", "B.tif"})) << "nothing leaves before finishing";
    EXPECT_THROW(moves.finish(), std::runtime_error);
    moves.finish();

    EXPECT_EQ(FolderEntries(work), QStringList{"B.tif"});
    EXPECT_EQ(readAll(backup + "A.tif"), "pages of A");
    EXPECT_EQ(FolderEntries(backup), (QStringList{"A.tif", "B.tif"}));
    EXPECT_FALSE(moves.pending());
}

INSTANTIATE_TEST_SUITE_P(Places, IpdBackupMovesTo,
                         testing::Values(BackupPlace{"OneFileSystem", false},
                                         BackupPlace{"OtherFileSystem", true}),
                         [](const testing::TestParamInfo<BackupPlace>& info) { return info.param.name; });

} // namespace
