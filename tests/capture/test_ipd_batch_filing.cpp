#include "capture/ipd_batch_filing.h"
#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_page_file.h"
#include "tests/platform/imaging/test_pages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The batch's processing copy: lossless pages 100, 101, ... pixels wide.
void WriteProcessingCopy(const QString& path, int pages) {
    WriteTiffThroughTemporary(path, "w", [&](TiffHandle& out) {
        for (int i = 0; i < pages; ++i)
            WriteLosslessDirectory(out, MakePage(QImage::Format_Grayscale8, 100 + i, 60 + i));
    });
}

// The steps of the plan carried out one after the other, each write a whole file.
void FileStepByStep(const IpdBatchPlan& plan, const QString& copy, const QString& folder) {
    for (const IpdPlanStep& step : plan.steps) {
        if (step.startsNewFile)
            WritePageFileFrom(folder + step.fileName, copy, step.pageIndex);
        else
            InsertPageFileFrom(folder + step.fileName, step.insertIndex, copy, step.pageIndex);
    }
}

void CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + name, to + name));
}

} // namespace

// A batch whose later pages go into page files of an earlier batch, inside them, at their end and beyond
// it, and into a file its first page replaced: filed with one write a file, every file ends page for page
// (and byte for byte) as filing the pages one after the other leaves it.
TEST(IpdBatchFiling, EndsAsFilingThePagesOneAfterTheOtherLeavesThem) {
    QTemporaryDir dir;
    const QString batch = dir.path() + "/batch/";
    const QString stepwise = dir.path() + "/stepwise/";
    QDir().mkpath(batch);
    WritePagesOfWidths(batch + "F.tif", {301, 302, 303, 304});
    WritePagesOfWidths(batch + "A.tif", {311, 312, 313});
    WritePagesOfWidths(batch + "B.tif", {321, 322});
    WritePagesOfWidths(batch + "C.tif", {331});
    WritePagesOfWidths(batch + "G.tif", {341, 342, 343, 344, 345, 346, 347, 348, 349, 350});
    WritePagesOfWidths(batch + "H.tif", {361, 362});
    CopyFolder(batch, stepwise);

    const struct {
        const char* code;
        const char* file;
        int insertIndex; // -1: the page starts the file
    } pages[] = {
        {"F", "F.tif", -1}, // replaces the earlier file
        {"A", "A.tif", 1},  // inside
        {"B", "B.tif", 2},  // at the end
        {"", "B.tif", 3},   // at the end of the file it made longer
        {"C", "C.tif", 1},  // beyond the end
        {"G", "G.tif", 5},  // inside a long file
        {"A", "A.tif", 4},  // beyond
        {"E", "E.tif", -1}, // a new file
        {"F", "F.tif", 1},  // beyond, in the file page 0 replaced
        {"A", "A.tif", 5},  // at the end
        {"E", "E.tif", 1},  // beyond, in the batch's own file
    };
    QList<IpdPageRead> reads;
    for (const auto& page : pages)
        reads.append({*page.code ? QStringList{page.code} : QStringList(), false, {}});
    const IpdBatchPlan plan = PlanIpdBatch(reads, IpdWorkFolderFiles(batch));
    ASSERT_FALSE(plan.error);
    ASSERT_EQ(plan.steps.size(), std::size(pages));
    for (int i = 0; i < plan.steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.steps[i].fileName, pages[i].file);
        EXPECT_EQ(plan.steps[i].startsNewFile, pages[i].insertIndex < 0);
        if (pages[i].insertIndex >= 0) {
            EXPECT_EQ(plan.steps[i].insertIndex, pages[i].insertIndex);
        }
    }

    const QString copy = dir.path() + "/zev_tmp_ipd.tif";
    WriteProcessingCopy(copy, int(std::size(pages)));
    FileStepByStep(plan, copy, stepwise);
    {
        TiffPageReader source(copy);
        EncodedBatchPages encoded(copy);
        for (int i = 0; i < int(std::size(pages)); ++i)
            encoded.add(source, i, source.read(i));
        FileIpdBatch(plan, encoded, batch);
    }

    ASSERT_EQ(FolderEntries(batch), FolderEntries(stepwise));
    EXPECT_EQ(PageWidths(batch + "A.tif"), (std::vector<int>{311, 101, 312, 313, 106, 109}));
    for (const QString& name : FolderEntries(stepwise)) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<int> widths = PageWidths(stepwise + name);
        ASSERT_EQ(PageWidths(batch + name), widths);
        for (int i = 0; i < int(widths.size()); ++i)
            EXPECT_EQ(RawPageData(batch + name, i), RawPageData(stepwise + name, i)) << "page " << i;
    }
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"batch", "stepwise", "zev_tmp_ipd.tif"}));
}
