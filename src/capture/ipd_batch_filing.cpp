#include "capture/ipd_batch_filing.h"

#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/tiff_page_file.h"

#include <QDir>

QMap<QString, int> IpdWaitingFiles(const QString& folder) {
    QMap<QString, int> files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.tif")}, QDir::Files))
        files.insert(name, TiffPageCount(folder + name));
    return files;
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
    files.write(pages);
}
