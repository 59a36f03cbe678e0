/*
 * Reads the installation keys from section INSTALLATION of the installation file, opening the file
 * anew on each call so a changed value is seen at the next read.
 */
#include "core/installation_settings.h"

#include "platform/db/connection.h"
#include "platform/os/app_paths.h"
#include "platform/ui/ini_file.h"

namespace {

const QString kSection = QStringLiteral("INSTALLATION");

QString readSetting(const QString& key, const QString& defaultValue) {
    return IniFile(InstallationSettingsFile()).readString(kSection, key, defaultValue);
}

int readSeconds(const QString& key, unsigned defaultValue) {
    // The unsigned default is passed on as int.
    return IniFile(InstallationSettingsFile()).readInteger(kSection, key, int(defaultValue));
}

} // namespace

QString InstallationSettingsFile() { return AppConfigFile(QStringLiteral("installation.ini")); }

QString ServiceCode() { return readSetting(QStringLiteral("ServiceCode"), QStringLiteral("pinecrest")); }

QString InitialAdminPasswordDigest() { return readSetting(QStringLiteral("AdminPasswordMd5"), QString()); }

int DbConnectTimeout() { return readSeconds(QStringLiteral("DbConnectTimeout"), DefaultConnectTimeout); }

int DbReadTimeout() { return readSeconds(QStringLiteral("DbReadTimeout"), DefaultReadTimeout); }

int DbWriteTimeout() { return readSeconds(QStringLiteral("DbWriteTimeout"), DefaultWriteTimeout); }

// Spaces around the key text are dropped; a missing key gives empty text.
QString UpdatePublicKeyText() { return readSetting(QStringLiteral("UpdatePublicKey"), QString()).trimmed(); }
