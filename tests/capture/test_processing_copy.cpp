/*
 * Tests the recovery of a processing copy left in a work folder and the removal of stale temporary
 * files. The clock is fixed at 14 Dec 2026 10:30:00, so a recovered copy is named
 * recovered_14122026_103000.tif. A name already in use gets _2. A readable copy is rewritten in
 * page-file format, while an unreadable one is renamed with its bytes untouched. Once the copy is
 * gone, a second recovery returns an empty name and changes nothing.
 */
#include "capture/code_file_name.h"
#include "capture/processing_copy.h"
#include "capture/ticket_filing.h"
#include "core/work_folders.h"
#include "platform/os/clock.h"
#include "tests/capture/review_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// An ASSERT failure here returns from this helper only; the test then finds the file missing.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ProcessingCopy : public testing::Test {
protected:
    void SetUp() override {
        // The fixed time makes recovered names predictable; TearDown restores the real clock.
        SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)); });
        // The lottery work folder is used in every test, including the one that recovers the IPD
        // copy name.
        folder = LotteryWorkFolder();
        QDir().mkpath(folder);
    }
    void TearDown() override { SetClock({}); }

    QString folder;
};

} // namespace

// The left-behind copy becomes the _2 file because the plain recovered name holds another file,
// which keeps its single page 9.
TEST_F(ProcessingCopy, ACopyLeftBehindBecomesAVisibleRecoveredFile) {
    WriteLosslessTicketFile(folder + kLotteryProcessingCopy, {1, 2, 3});
    WriteTicketFile(folder + "recovered_14122026_103000.tif", {9});
    EXPECT_EQ(RecoverProcessingCopy(folder, kLotteryProcessingCopy), "recovered_14122026_103000_2.tif");
    EXPECT_EQ(PageLabels(folder + "recovered_14122026_103000_2.tif"), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(AllPagesInPageFileFormat(folder + "recovered_14122026_103000_2.tif"));
    EXPECT_EQ(PageLabels(folder + "recovered_14122026_103000.tif"), QList<int>{9});
    EXPECT_EQ(FolderEntries(folder),
              (QStringList{"recovered_14122026_103000.tif", "recovered_14122026_103000_2.tif"}));

    // The copy was moved away by the first call, so nothing is left to recover.
    EXPECT_EQ(RecoverProcessingCopy(folder, kLotteryProcessingCopy), QString());
    EXPECT_EQ(FolderEntries(folder).size(), 2);
}

// A copy that cannot be read is kept as it is under the recovered name, so that the review shows it.
TEST_F(ProcessingCopy, AnUnreadableCopyIsKeptAsItIs) {
    WriteBytes(folder + kIpdProcessingCopy, "half a tiff");
    EXPECT_EQ(RecoverProcessingCopy(folder, kIpdProcessingCopy), "recovered_14122026_103000.tif");
    EXPECT_EQ(FolderEntries(folder), QStringList{"recovered_14122026_103000.tif"});
    QFile kept(folder + "recovered_14122026_103000.tif");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "half a tiff");
}

// Only names that start with a dot and end in .part are removed; .keep, B.part and C.tif stay.
TEST_F(ProcessingCopy, OnlyOurStaleTemporariesAreRemoved) {
    for (const char* name : {".A.tif.3k2j9.part", ".zev_tmp.tif.x1.part", ".keep", "B.part", "C.tif"})
        WriteBytes(folder + name, "x");
    RemoveStaleTemporaries(folder);
    EXPECT_EQ(FolderEntries(folder), (QStringList{".keep", "B.part", "C.tif"}));
}
