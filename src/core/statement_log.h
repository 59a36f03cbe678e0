#pragma once
// The statement log that feeds the replica server: the data-changing statements that succeeded on
// the archive connection, one row of replicate_log each.
#include "platform/db/statement_monitor.h"

#include <QString>

// Whether the statement is one the log records: it begins (blanks aside, any letter case) with
// INSERT, UPDATE, DELETE, ALTER or TRUNCATE, is not the log's own insert, and, but for TRUNCATE,
// names none of the excluded tables (" TEMPREPORT ", " REPLICATE_SLAVE ", " VN_LOCK ",
// " PRINTSERVER ", " REPLICATE_LOG ", " DOCTOR_ORDER_PRINT ") at a position from 1 to 19.
bool IsLoggedStatement(const QString& statement);

// The recording step of the statement monitor: with ReplicationLogActive on and DatabaseKind "MySQL",
// an execute event of zev_Connection that succeeded with a logged statement becomes one row, the
// statement trimmed and the client ComputerHostName cut to its 20 characters. A failed insert is
// shown with the statement it could not log; nothing is raised to the statement's sender.
void RecordStatement(const MonitorEvent& event);
