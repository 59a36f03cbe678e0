#pragma once
// The archive tables as the schema defines them, for the schema tests.
#include "tests/core/archive_schema_fixture.h"

// The twenty tables of the empty-schema script, in its order, before the schema check.
const std::vector<TableShape>& ScriptTables();
// The nine tables that only the schema check creates.
const std::vector<TableShape>& CheckTables();
// The columns that the check adds to the script's tables, as "table.column definition".
QStringList CheckColumns();
// A script table as it is after the check (with the check's columns appended).
TableShape CheckedScriptTable(const TableShape& shape);
