#pragma once
// Settings of the installation, kept apart from the connection settings: section "INSTALLATION" of
// "installation.ini" in the settings folder.
#include <QString>

QString InstallationSettingsFile();

// The service code: typed as both user name and password in the login dialog, it opens the restore
// screen. The built-in code when the key is missing; an empty value turns the code off.
QString ServiceCode();

// The MD5 digest (32 lower-case hexadecimal digits) of the initial administrator password that the
// empty-schema script gives the seed user "demo"; empty when the installation has not set it.
QString InitialAdminPasswordDigest();

// Time-outs in seconds of the data module's database sessions ("DbConnectTimeout", "DbReadTimeout",
// "DbWriteTimeout"); the connection layer's defaults when a key is missing.
int DbConnectTimeout();
int DbReadTimeout();
int DbWriteTimeout();
// The trusted public key of program updates as written: 64 hexadecimal digits; empty when unset.
QString UpdatePublicKeyText();
