#pragma once
// What the backup and restore screens take from the archive connection.
#include "platform/db/connection.h"

#include <QString>

// Gives the connection the archive connection's host (or socket), port, database and login and connects;
// throws DbError with the server's text.
void ConnectAsArchive(Connection& connection);
// The common application data folder + "/" + the archive database + "_backup/", made with every missing
// level (of mode 0700).
QString BackupBrowseFolder();
