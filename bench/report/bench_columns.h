#pragma once
// A column of the benchmarks' data packets.
#include "platform/db/field_def.h"

inline FieldDef BenchColumn(const char* name, FieldType type) {
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    return def;
}
