#pragma once
// One table of codes from outside (barcodes, typed names), hostile and plain, with what filing and
// renaming make of each in the lottery and the inpatient work folder.
#include <QList>
#include <QString>

struct CodeNameCase {
    const char* label;
    QString code;
    QString lotteryFile; // the ticket file of a first page carrying the code; empty: the batch stops
    QString ipdFile;     // the inpatient page file of a first page; empty: the batch stops
    bool lotteryRename;  // renaming a ticket to the code is done
    bool ipdRename;      // renaming a waiting inpatient file to the code is done
};

QList<CodeNameCase> CodeNameCases();

// Whether every file below the folder that is named like a page file ("*.tif", letter case ignored)
// lies directly in the work folder and none of the work folder's files is hidden but our temporaries.
// The offending paths otherwise.
QStringList FilesOutsideTheRule(const QString& root, const QString& workFolder);
