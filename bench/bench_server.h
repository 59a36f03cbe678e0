#pragma once
// The benchmarks' database server: the private test server named by the QUORALIS_TEST_DB_PRIMARY_*
// and QUORALIS_TEST_DB_USER/PASSWORD variables.
#include "platform/db/connection.h"

inline void ConnectBenchServer(Connection& c, const QString& database) {
    c.HostName = qEnvironmentVariable("QUORALIS_TEST_DB_PRIMARY_HOST");
    c.Port = qEnvironmentVariable("QUORALIS_TEST_DB_PRIMARY_PORT").toInt();
    c.User = qEnvironmentVariable("QUORALIS_TEST_DB_USER");
    c.Password = qEnvironmentVariable("QUORALIS_TEST_DB_PASSWORD");
    c.Database = database;
    c.Connect();
}
