/*
 * Reads and writes the "SECURITY" section through IniFile, deciphering the stored password on read
 * and enciphering it on write with the same installation key phrase.
 */
#include "core/security_settings.h"

#include "platform/crypto/password_cipher.h"
#include "platform/os/atomic_file.h"
#include "platform/ui/ini_file.h"

SecurityValues ReadSecuritySettings(const QString& iniFile, const SecurityValues& defaults,
                                    bool* passwordReadable) {
    namespace Key = SecuritySettings;
    const IniFile ini(iniFile);
    const auto read = [&](const QString& key, const QString& def) {
        return ini.readString(Key::Section, key, def);
    };
    // The default password goes through the decipher step too, the same as a stored value; only
    // the deciphered result, or the empty string when deciphering fails, reaches the returned
    // values.
    const std::optional<QString> password =
        DecipherPassword(read(Key::Password, defaults.password), PasswordKeyPhrase());
    if (passwordReadable)
        *passwordReadable = password.has_value();
    return SecurityValues{read(Key::DbServer, defaults.dbServer),
                          read(Key::UserName, defaults.userName),
                          read(Key::DbName, defaults.dbName),
                          password.value_or(QString()),
                          ini.readInteger(Key::Section, Key::DbPort, defaults.dbPort),
                          read(Key::PatchBackup, defaults.patchBackup)};
}

void WriteSecuritySettings(const QString& iniFile, const SecurityValues& values) {
    namespace Key = SecuritySettings;
    // PrivateFileMode is passed when the file is opened for writing because the password, though
    // enciphered, is stored in it.
    IniFile ini(iniFile, PrivateFileMode);
    ini.writeString(Key::Section, Key::DbServer, values.dbServer);
    ini.writeString(Key::Section, Key::UserName, values.userName);
    ini.writeString(Key::Section, Key::DbName, values.dbName);
    ini.writeString(Key::Section, Key::Password, EncipherPassword(values.password, PasswordKeyPhrase()));
    ini.writeInteger(Key::Section, Key::DbPort, values.dbPort);
    ini.writeString(Key::Section, Key::PatchBackup, values.patchBackup);
}
