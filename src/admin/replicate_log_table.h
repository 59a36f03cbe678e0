#pragma once
// The statement log table replicate_log on the archive: its auto-increment id checked, and the table
// made again with one when it lacks it, keeping the logged rows.
#include <QString>

// The old log's name while a re-create runs; a re-create that stopped leaves it behind.
QString ReplicateLogAsideTable();

// The CREATE statement of the replication screen, AUTO_INCREMENT at the start value.
QString ReplicateLogCreateStatement(qint64 startValue);

// Whether the archive's replicate_log declares AUTO_INCREMENT (exact letter case); false when it is missing.
bool ReplicateLogHasAutoIncrement();

// Whether the log lacks its auto-increment or an earlier re-create stopped before it was done.
bool ReplicateLogNeedsRecreate();

// With the statement log off: the rows an earlier re-create that stopped left aside join the log
// first; then the old table renamed aside, the CREATE run with the highest event_id + 1 (1 when
// empty or missing), the rows copied back, the old table dropped; the log switched on afterwards
// whatever happened. A failure puts the old table back and throws DbError; aside rows whose id the
// log holds with other values are kept aside and named in the error.
void RecreateReplicateLog();
