#pragma once
// A unit of work on one session: all of it or none of it.
#include "platform/db/connection.h"

#include <functional>

// Runs the work between START TRANSACTION and COMMIT; ROLLBACK when it gives false or throws (the
// exception passes on). Gives the work's result.
bool InTransaction(Connection& connection, const std::function<bool()>& work);
