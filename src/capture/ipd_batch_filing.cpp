#include "capture/ipd_batch_filing.h"

#include "platform/imaging/tiff_page_file.h"

#include <QDir>

QMap<QString, int> IpdWaitingFiles(const QString& folder) {
    QMap<QString, int> files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.tif")}, QDir::Files))
        files.insert(name, TiffPageCount(folder + name));
    return files;
}

void FileIpdBatch(const IpdBatchPlan& plan, const QString& processingCopy, const QString& folder) {
    TiffPageReader source(processingCopy);
    for (const IpdPlanStep& step : plan.steps) {
        const QString target = folder + step.fileName;
        if (step.startsNewFile)
            WritePageFileFrom(target, source, step.pageIndex);
        else
            InsertPageFileFrom(target, step.insertIndex, source, step.pageIndex);
    }
}
