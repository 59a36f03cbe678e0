#pragma once
// The import of one waiting inpatient page file into the archive: the admission read from the
// hospital system, the rows of zev_patient, zev_visit_ipd and the monthly table, and the move of the
// file into the backup folder.
#include "capture/ipd_backup_copy.h"
#include "capture/ipd_row_locks.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class Query;
class SqlExecutor;

enum class IpdDuplicateChoice { Overwrite, Merge, Cancel };

struct IpdPatientName {
    QString pname;
    QString fname;
    QString lname;
};

enum class IpdEntryResult {
    Filed,           // a new document row
    Replaced,        // the stored pages replaced
    Merged,          // the new pages added after the stored ones
    Cancelled,       // a document was stored and the operator cancelled
    NoBarcode,       // the entry "nobarcode"
    NotFound,        // no admission of that AN in the hospital system
    NotDischarged,   // the admission has no discharge date
    UnknownCategory, // the category is not in zev_ipd_category
    Failed,          // a row of the entry was refused; the rows its import inserted are deleted again
    Locked,          // another session held a lock of the entry's rows past the wait; nothing written
};

struct IpdEntryOutcome {
    IpdEntryResult result = IpdEntryResult::NotFound;
    QString table; // the monthly table of a filed, replaced or merged entry
    QString error; // of a failed entry: its file and the server's error; of a locked one: the lock
    // The entry's file was filed and has left the work folder.
    bool filed() const;
};

struct IpdImportSetup {
    Query* query = nullptr;        // on zev_MyConnection: the rows of the entry
    SqlExecutor* script = nullptr; // on zev_MyConnection: the CREATE of a missing monthly table
    QString workFolder;            // where the entries' files wait
    QString backupRoot;            // the setting "patchBackup"; never empty here
    QStringList categories;        // every ipd_category_id of zev_ipd_category
    QString staff;                 // written into zev_visit_ipd
    std::function<IpdDuplicateChoice(const IpdPatientName&)> askDuplicate;
    QSet<QString> knownTables;               // monthly tables found or created during this import
    IpdBackupMoves backups;                  // the filed entries' moves; finished by FinishIpdImport
    int lockWaitSeconds = IpdRowLockSeconds; // the wait for each lock of an entry's rows
};

// Files one entry; fileName is its file in the work folder. The check for each row and its insert or
// update hold the row's server lock (IpdRowLocks), the duplicate question too; a lock not obtained in
// time gives Locked, nothing written and the file waiting. A refused or cancelled entry writes no
// document row and its file stays waiting. A failing CREATE of the monthly table shows its message and
// the import goes on. A failing row of the entry gives Failed, the rows it inserted deleted again and its
// file waiting; other errors (of the backup copy) throw. The two steps below, one after the other. A
// filed entry's file leaves the work folder once its copy is safe, at the latest in FinishIpdImport.
IpdEntryOutcome ImportIpdEntry(IpdImportSetup& setup, const QString& entry, const QString& fileName);
// Ends the moves of the entries filed so far; also to be called when an error ends the import.
void FinishIpdImport(IpdImportSetup& setup);

// An entry whose rows are written, with what its move into the backup folder needs.
struct IpdFiling {
    IpdEntryOutcome outcome;
    QString file;         // the waiting file
    QByteArray image;     // its bytes, as stored
    QString backupFolder; // empty unless the entry was filed
};

// A row of the entry refused by the server, after the rows its import inserted were deleted again.
struct IpdEntryFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The database work of an entry: the lookup, the checks and the rows. Throws IpdEntryFailure when a row
// is refused.
IpdFiling WriteIpdEntryRows(IpdImportSetup& setup, const QString& entry, const QString& fileName);
// The file work of a filed entry: its move into the backup folder, through setup.backups. Nothing for
// any other entry.
void BackUpIpdFiling(IpdImportSetup& setup, const IpdFiling& filing);

// Why a refused entry stays waiting, for the message shown when it is refused.
QString IpdRefusalText(IpdEntryResult result);
// One line of the import's result list: the entry and what became of it.
QString IpdOutcomeLine(const QString& entry, const IpdEntryOutcome& outcome);
