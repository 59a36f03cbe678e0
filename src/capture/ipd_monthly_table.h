#pragma once
// The monthly document tables zev_ipd_<yyyy>_<mm> of the discharge month and the backup folders of
// the imported page files, both named from the discharge year and month.
#include <QString>

#include <optional>

class Connection;

// "zev_ipd_" + year + "_" + month when year has four digits and month is "01" to "12"; nothing else.
std::optional<QString> IpdMonthlyTableName(const QString& year, const QString& month);

// The statement that creates a missing monthly table, with the name quoted for the session.
QString IpdMonthlyTableCreateStatement(const Connection& session, const QString& table);

// root + "/ipd/" + year + "_" + month + "/".
QString IpdBackupFolder(const QString& root, const QString& year, const QString& month);
