#pragma once
// Writing an inpatient batch plan: the pages of the processing copy into the page files of the work folder.
#include "capture/ipd_batch_plan.h"

// The page files waiting in the folder ("*.tif") and their page counts.
QMap<QString, int> IpdWaitingFiles(const QString& folder);

// Writes the plan's steps in order, page i of the processing copy into its page file in the folder. Each
// write replaces its file whole through a temporary sibling, so a failing write throws and leaves every
// file as the steps before it made it.
void FileIpdBatch(const IpdBatchPlan& plan, const QString& processingCopy, const QString& folder);
