#pragma once
// Writing an inpatient batch plan: the pages of the processing copy into the page files of the work folder.
#include "capture/ipd_batch_plan.h"

class EncodedBatchPages;

// The page files waiting in the folder, each looked at on disk when the plan asks about it.
IpdWaitingFiles IpdWorkFolderFiles(const QString& folder);

// Files the plan's steps, page i of the batch (already in the page-file format) into its page file in the
// folder, the files ending as the steps one after the other leave them. Each file is written once, whole,
// through a temporary sibling, so a failing write throws and leaves that file as it was.
void FileIpdBatch(const IpdBatchPlan& plan, EncodedBatchPages& pages, const QString& folder);
