#pragma once
// Tables whose dumps must come back byte for byte: MyISAM and InnoDB tables with tis620 text holding
// the bytes 0x80-0x9F, 0xA0, 0xDB-0xDE and 0xFC-0xFF, quotes, backslashes, a value ending in ";", line
// breaks, blobs with NUL bytes, empty and NULL blobs, a 1 MB blob, a name needing back quotes and a
// partitioned table; beside them a view, which a dump leaves out.
#include <QString>
#include <QStringList>

class Connection;

QStringList CreateDumpTables(Connection& c);
// "table|rows|checksum" of each table, from COUNT(*) and CHECKSUM TABLE.
QStringList TableFingerprints(Connection& c, const QStringList& tables);
