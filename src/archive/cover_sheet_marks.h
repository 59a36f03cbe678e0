#pragma once
// The confidential marks of visits and admissions (zev_cover_sheet): one mark per vn, hn and spclty,
// "Y" while set, "N" once cleared, each change signed with the user and the time. Every change holds
// the server lock "zev_cover_sheet" over the lookup, the counter draw and the insert.
#include <QDateTime>
#include <QString>

#include <functional>

class Connection;

struct VisitKey {
    QString vn; // the VN, or the AN of an admission
    QString hn;
    QString spclty;
};

enum class MarkChange { Set, Clear };

enum class MarkOutcome {
    Written,   // the mark was inserted or updated
    NoMark,    // clearing a visit that was never marked: nothing written
    NotLocked, // the lock was not obtained within its time: nothing written
};

struct MarkSigner {
    QString user;
    QDateTime when;
    // The next number of the counter "cover_sheet_id".
    std::function<qint64()> nextId;
};

// The seconds a change waits for the lock.
inline constexpr int kCoverSheetLockSeconds = 10;

// Sets (inserting when the visit has no mark) or clears the first mark of the visit on the session.
MarkOutcome ChangeCoverSheetMark(Connection& session, const VisitKey& visit, MarkChange change,
                                 const MarkSigner& signer);
