#pragma once
// Turns a libmariadb result into a data packet: column descriptions and typed values.
#include "platform/db/charset_codec.h"
#include "platform/db/data_packet.h"

struct st_mysql_res;

FieldDefs ReadFieldDefs(st_mysql_res* result, const CharsetCodec& codec);
// Reads every remaining row; the caller checks the session for an error that stopped the fetch.
void ReadRows(st_mysql_res* result, const FieldDefs& fields, const CharsetCodec& codec,
              std::vector<Row>& rows);
// One cell from its text form in the result.
DbValue CellValue(const FieldDef& field, const char* data, unsigned long length, const CharsetCodec& codec);
