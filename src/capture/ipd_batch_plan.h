#pragma once
// How one inpatient batch is split into page files: the file each page goes into and where. The
// capture screen reads the codes of every page, asks for the plan and then writes the pages.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the page reader gave for one page.
struct IpdPageRead {
    QStringList codes;
    bool failed = false;
    QString errorText; // the reader's message when it failed
};

struct IpdPlanStep {
    int pageIndex = 0;
    QString fileName;           // a plain name inside the work folder, ending in ".tif"
    int insertIndex = 0;        // the page's position in the file; 0 for a new file
    bool startsNewFile = false; // the file is (re)created with this page, replacing one of that name
};

struct IpdPlanError {
    int pageIndex = 0;
    QString text;
};

// The steps up to the page that stopped the batch, if any; the pages from there on are not filed.
struct IpdBatchPlan {
    QList<IpdPlanStep> steps;
    std::optional<IpdPlanError> error;
};

// The inpatient work folder, GetTempFolder() + "zevi/".
QString IpdWorkFolder();

// The codes that count among those read from one page: of two the longer (the first when equally
// long); of three or more, the strictly longest of the first three drops the other two of them.
QStringList SelectIpdPageCodes(QStringList codes);

// The page files already waiting in the work folder, by file name with ".tif". The plan asks only about
// the files its pages name, each once: a file that no page goes into is never opened.
struct IpdWaitingFiles {
    std::function<bool(const QString& fileName)> exists;
    // Throws when the file cannot be read.
    std::function<int(const QString& fileName)> pageCount;
};

// A page whose file cannot be read stops the batch there, the file named. The dated "nobarcode_" name
// takes its time from ClockNow().
IpdBatchPlan PlanIpdBatch(const QList<IpdPageRead>& pages, const IpdWaitingFiles& waitingFiles);
