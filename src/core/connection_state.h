#pragma once
// What the main menu needs to know of the data module's connections. Until the connections of the
// data module exist, the hospital-system connection counts as closed and the archive connection
// has no host and no database.
#include <QString>

// Whether the hospital-system connection MyConnection1 is open.
bool IsHisConnected();

// Host name of zev_Connection + "/" + its database name.
QString ArchiveConnectionText();
