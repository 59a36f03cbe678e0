#pragma once
// Section "SECURITY" of the settings file zev_ini_file: its keys, and the defaults with which
// each of its readers takes a missing key.
#include <QString>

namespace SecuritySettings {
inline const QString Section = QStringLiteral("SECURITY");
inline const QString DbServer = QStringLiteral("DB_SERVER");
inline const QString UserName = QStringLiteral("USERNAME");
inline const QString DbName = QStringLiteral("DB_NAME");
inline const QString Password = QStringLiteral("PASSWORD"); // enciphered with the password cipher
inline const QString DbPort = QStringLiteral("DB_PORT");
inline const QString PatchBackup = QStringLiteral("patchBackup");
} // namespace SecuritySettings

struct SecurityDefaults {
    QString dbServer;
    QString userName;
    QString dbName;
    QString password;
    int dbPort;
    QString patchBackup;
};

// CheckConnection_zev reads "DB_PORT" as an integer.
inline const SecurityDefaults CheckConnectionDefaults{
    QStringLiteral("127.0.0.1"), QStringLiteral("sa"), QStringLiteral("zevdb"), QString(), 3306, QString()};
// The connection settings screen reads "DB_PORT" as text.
inline const SecurityDefaults SettingsScreenLoadDefaults{QStringLiteral("127.0.0.1"),
                                                         QStringLiteral("kq"),
                                                         QStringLiteral("zev_loterry"),
                                                         QString(),
                                                         3306,
                                                         QString()};
