/*
 * Builds the work folder's waiting-file lookups and writes a batch plan. FileIpdBatch replays
 * every step into one PageFileBatch, starting a file or inserting a page at the step's index, and
 * only then writes the pages.
 */
#include "capture/ipd_batch_filing.h"

#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/tiff_page_file.h"

#include <QFileInfo>

IpdWaitingFiles IpdWorkFolderFiles(const QString& folder) {
    return {[folder](const QString& fileName) { return QFileInfo::exists(folder + fileName); },
            [folder](const QString& fileName) { return TiffPageCount(folder + fileName); }};
}

void FileIpdBatch(const IpdBatchPlan& plan, EncodedBatchPages& pages, const QString& folder) {
    PageFileBatch files;
    for (const IpdPlanStep& step : plan.steps) {
        const QString target = folder + step.fileName;
        if (step.startsNewFile)
            files.startFile(target, step.pageIndex);
        else
            files.insertPage(target, step.insertIndex, step.pageIndex);
    }
    // Nothing touches the disk before this call; the steps above only record where each page goes.
    files.write(pages);
}
