#pragma once
// Applies a client dataset's delta to the table its columns came from. Refusals are counted,
// never raised. No UPDATE or DELETE goes out without a WHERE.
#include "platform/db/connection.h"

#include <QStringList>

enum class WhereMode {
    // The key columns locate the row; a table without a known key is matched on all columns.
    KeyOnly,
    // Every original column locates the row, compared null-safely; text as bytes.
    AllColumns,
};

struct ResolveResult {
    int errorCount = 0;
    std::vector<size_t> refused; // indexes into Delta::changes
    QStringList errors;          // one text per refused change
};

// Applies the changes given by their indexes, or all of them. INSERT names only the columns that
// were set, UPDATE only the changed ones, and only columns of the target table; a keyless row is
// matched on its original columns (without blobs and single floats, text as bytes in the session's
// character set) with LIMIT 1.
ResolveResult ApplyDelta(Connection& connection, const Delta& delta, WhereMode mode,
                         const std::vector<size_t>* only = nullptr);
