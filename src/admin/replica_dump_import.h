#pragma once
// The initial import through the program's own dumper: each table of the archive written into the
// work file with the dumper's default statement set, then replayed on the replica, stopping at the
// first statement the replica refuses.
#include "admin/replica_client_copy.h"

class Connection;

// Throws DbError with the replica's text at the first refusal; the tables before it stay copied.
void ImportTablesByDump(Connection& archive, Connection& replica, const QStringList& tables,
                        const MemoWriter& memo, const std::function<void()>& beforeTable);
