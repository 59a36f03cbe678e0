#include "capture/ipd_backup_copy.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The copy of B cannot be put in place (a folder stands under its name): A, whose copy went in before it,
// leaves the work folder once the moves are finished again; B stays waiting, and no copy of it is left over.
TEST(IpdBackupMoves, AFileWhoseCopyCannotBePutInPlaceStaysWaiting) {
    const QString work = TestHome() + "/zevi/";
    const QString backup = TestHome() + "/backup/2024/03/";
    QDir().mkpath(work);
    QDir().mkpath(backup + "B.tif/inside");
    writeFile(work + "A.tif", "pages of A");
    writeFile(work + "B.tif", "pages of B");

    IpdBackupMoves moves;
    moves.copy(work + "A.tif", "pages of A", backup);
    moves.copy(work + "B.tif", "pages of B", backup);
    EXPECT_EQ(FolderEntries(work), (QStringList{"A.tif", "B.tif"})) << "nothing leaves before finishing";
    EXPECT_THROW(moves.finish(), std::runtime_error);
    moves.finish();

    EXPECT_EQ(FolderEntries(work), QStringList{"B.tif"});
    EXPECT_EQ(readAll(backup + "A.tif"), "pages of A");
    EXPECT_EQ(FolderEntries(backup), (QStringList{"A.tif", "B.tif"}));
    EXPECT_FALSE(moves.pending());
}

} // namespace
