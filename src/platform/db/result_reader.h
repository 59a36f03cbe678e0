#pragma once
// Turns a libmariadb result into a data packet: column descriptions and typed values.
#include "platform/db/charset_codec.h"
#include "platform/db/data_packet.h"

#include <functional>

struct st_mysql_res;

FieldDefs ReadFieldDefs(st_mysql_res* result, const CharsetCodec& codec);
// One cell from its text form in the result.
DbValue CellValue(const FieldDef& field, const char* data, unsigned long length, const CharsetCodec& codec);

// One row as the server sent it: each cell's bytes unconverted, a null pointer for NULL.
struct RawRow {
    char** cells;
    const unsigned long* lengths;
    unsigned count;
};
using RawRowHandler = std::function<void(const RawRow& row)>;
// Hands every remaining row to the handler without converting a byte; the caller checks the
// session for an error that stopped the fetch.
void ReadRawRows(st_mysql_res* result, const RawRowHandler& handler);
// The typed values of a raw row.
Row RowValues(const RawRow& row, const FieldDefs& fields, const CharsetCodec& codec);
