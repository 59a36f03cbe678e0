#pragma once
// Whether the replica's copy of an archive table holds the archive's rows: the row counts, and
// CHECKSUM TABLE where both tables have the same columns.
#include <QString>

class Connection;

// Empty when the two copies agree; otherwise the table's name with what differs, for the screen.
QString ReplicaTableDifference(Connection& master, Connection& slave, const QString& table);
