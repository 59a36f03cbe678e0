#pragma once
// The statement log table replicate_log on the archive: its auto-increment id checked, and the table
// made again with one when it lacks it, keeping the logged rows.
#include <QString>

// The CREATE statement of the replication screen, AUTO_INCREMENT at the start value.
QString ReplicateLogCreateStatement(qint64 startValue);

// Whether the archive's replicate_log declares AUTO_INCREMENT (exact letter case); false when it is missing.
bool ReplicateLogHasAutoIncrement();

// With the statement log off: the old table renamed aside, the CREATE run with the highest event_id
// + 1 (1 when empty or missing), the rows copied back, the old table dropped; the log switched on
// afterwards whatever happened. A failure puts the old table back and throws DbError.
void RecreateReplicateLog();
