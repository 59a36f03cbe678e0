#pragma once
// What the main menu shows of the data module's archive connection.
#include <QString>

// Host name of zev_Connection + "/" + its database name.
QString ArchiveConnectionText();
