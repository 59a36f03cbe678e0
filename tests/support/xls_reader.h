#pragma once
// Reads a .xls file back through python3-xlrd (tests/data/read_xls.py).
#include <QJsonObject>
#include <QString>

// The first sheet as {"sheets": [...], "rows": [[{"t": type, "v": value}]]}; fails the test on error.
QJsonObject ReadXlsWithXlrd(const QString& fileName);
// {"size": n, "sha256": hex} of a stream of the compound file.
QJsonObject ReadCompoundStreamWithXlrd(const QString& fileName, const QString& stream);
