#pragma once
// The SQL scripts of the archive schema, compiled into the program as resources.
#include <QString>

// The empty-schema script. The seed user "demo" gets adminPasswordDigest, the MD5 digest of the
// installation's initial administrator password as 32 lower-case hexadecimal digits; any other text
// throws std::invalid_argument.
QString EmptySchemaScript(const QString& adminPasswordDigest);

// Creates the tables that the program expects an installation to provide (patients, visits, stock
// cuts, the three further master tables, provider types, report templates) and the money columns of
// zev_other; safe to run again. Runs after the empty-schema script.
QString ExpectedTablesScript();
