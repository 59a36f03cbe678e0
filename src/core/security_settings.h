#pragma once
// Section "SECURITY" of the settings file zev_ini_file: its keys, the defaults with which each of its
// readers takes a missing key, and the reading and writing of the section.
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

// The section's values; the password in clear.
struct SecurityValues {
    QString dbServer;
    QString userName;
    QString dbName;
    QString password;
    int dbPort;
    QString patchBackup;
};

// CheckConnection_zev's defaults.
inline const SecurityValues CheckConnectionDefaults{
    QStringLiteral("127.0.0.1"), QStringLiteral("sa"), QStringLiteral("zevdb"), QString(), 3306, QString()};
// The connection settings screen's defaults when it loads an existing settings file.
inline const SecurityValues SettingsScreenLoadDefaults{QStringLiteral("127.0.0.1"),
                                                       QStringLiteral("kq"),
                                                       QStringLiteral("zev_loterry"),
                                                       QString(),
                                                       3306,
                                                       QString()};

// The section of the file, each missing key giving its default; a missing file gives the defaults.
// "PASSWORD" is deciphered with the installation's key phrase; a value that cannot be deciphered
// gives the empty password and sets *passwordReadable to false.
SecurityValues ReadSecuritySettings(const QString& iniFile, const SecurityValues& defaults,
                                    bool* passwordReadable = nullptr);

// Writes the keys in the order "DB_SERVER", "USERNAME", "DB_NAME", "PASSWORD" (enciphered), "DB_PORT"
// (decimal text), "patchBackup"; the file is created with mode 0600 (it holds the password). Throws
// std::runtime_error when the file cannot be written.
void WriteSecuritySettings(const QString& iniFile, const SecurityValues& values);
