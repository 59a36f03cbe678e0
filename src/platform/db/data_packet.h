#pragma once
// A data packet (every row of a result with its column descriptions) and a client dataset's delta.
#include "platform/db/db_value.h"
#include "platform/db/field_def.h"

#include <vector>

using Row = std::vector<DbValue>;

struct DataPacket {
    FieldDefs fields;
    std::vector<Row> rows;
    // A packet without columns stands for "no data" (an executed statement gives one).
    bool isAssigned() const { return !fields.isEmpty(); }
};

enum class ChangeKind { Insert, Modify, Delete };

struct Change {
    ChangeKind kind = ChangeKind::Modify;
    Row original; // Modify, Delete: the values as loaded
    Row current;  // Insert, Modify: the values now
    // Insert: the columns that were given a value; Modify: the columns whose value changed.
    std::vector<bool> touched;
};

struct Delta {
    FieldDefs fields;
    std::vector<Change> changes; // in the order the rows were first changed
};
