/*
 * Tests the security settings file. Writing puts the SECURITY keys in a fixed order and enciphers
 * the password under the site's key phrase, or the default phrase when no key file exists. Each
 * reader fills absent or unusable keys from its own defaults and reports through an optional flag
 * whether the password could be deciphered. Both the settings file and the key phrase file are
 * written through a temporary file that is private before it holds any byte. Every case shares one
 * settings path in the temporary folder and removes it first.
 */
#include "core/security_settings.h"
#include "platform/crypto/password_cipher.h"
#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString settingsFile() { return GetTempFolder() + "ZEVDB-Loterry-Excel.ini"; }

QStringList fileLines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting on '\n' keeps any '\r', so the expected lines below also require plain newline
    // endings; the empty piece after the last newline is dropped.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Puts every field in one list of text so a mismatch shows which field differs; the port becomes
// its decimal string.
QStringList fields(const SecurityValues& v) {
    return {v.dbServer, v.userName, v.dbName, v.password, QString::number(v.dbPort), v.patchBackup};
}

} // namespace

TEST(SecuritySettings, RoundTripWritesTheKeysInOrderWithTheEncipheredPassword) {
    struct Case {
        const char* name;
        QString password;
        QString keyPhrase; // empty: the default phrase
    };
    const Case cases[] = {
        {"plain password", "s3cret!", {}},
        {"empty password", "", {}},
        {"Thai password and another key phrase", "รหัส ผ่าน", "phrase of this site"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsFile());
        // Without a key file the writer must use the default phrase; the third case writes its own
        // phrase instead.
        QFile::remove(PasswordKeyPhraseFile());
        if (!c.keyPhrase.isEmpty())
            WritePasswordKeyPhrase(c.keyPhrase);
        const QString phrase = c.keyPhrase.isEmpty() ? DefaultPasswordKeyPhrase() : c.keyPhrase;
        const SecurityValues written{"10.0.0.5", "zev", "zev_loterry", c.password, 3307, "/srv/backup/ไทย"};
        WriteSecuritySettings(settingsFile(), written);

        // Enciphering again must give exactly the stored text, so the cipher gives one result for
        // a given password and phrase.
        const QString stored = EncipherPassword(c.password, phrase);
        EXPECT_EQ(fileLines(settingsFile()),
                  QStringList({"[SECURITY]", "DB_SERVER=10.0.0.5", "USERNAME=zev", "DB_NAME=zev_loterry",
                               "PASSWORD=" + stored, "DB_PORT=3307", "patchBackup=/srv/backup/ไทย"}));
        // An empty password is stored as an empty value, and a non-empty one never appears in
        // clear in what is stored.
        EXPECT_EQ(stored.isEmpty(), c.password.isEmpty());
        EXPECT_FALSE(!c.password.isEmpty() && stored.contains(c.password));
        // Every key in the file must override both readers' defaults.
        for (const SecurityValues* defaults : {&CheckConnectionDefaults, &SettingsScreenLoadDefaults}) {
            bool readable = false;
            EXPECT_EQ(fields(ReadSecuritySettings(settingsFile(), *defaults, &readable)), fields(written));
            EXPECT_TRUE(readable);
        }
    }
}

TEST(SecuritySettings, EachReaderHasItsDefaults) {
    const SecurityValues checkDefaults{"127.0.0.1", "sa", "zevdb", "", 3306, ""};
    const SecurityValues screenDefaults{"127.0.0.1", "kq", "zev_loterry", "", 3306, ""};
    struct Case {
        const char* name;
        const char* file; // nullptr: no settings file
        SecurityValues check;
        SecurityValues screen;
        bool readable;
    };
    // Rules the cases show: section and key names match in any letter case, spaces around '=' are
    // dropped, keys of other sections are ignored, and a non-numeric port keeps the default. A
    // password that cannot be deciphered reads as empty and clears the flag, while the other keys
    // still apply.
    const Case cases[] = {
        {"no settings file", nullptr, checkDefaults, screenDefaults, true},
        {"empty section", "[SECURITY]\r\n", checkDefaults, screenDefaults, true},
        {"keys of another section, names in other letter cases, a port that is no number",
         "[other]\r\nDB_NAME=wrong\r\n[security]\r\ndb_name = zev_x\r\npassword=\r\nDB_PORT=33x\r\n",
         {"127.0.0.1", "sa", "zev_x", "", 3306, ""},
         {"127.0.0.1", "kq", "zev_x", "", 3306, ""},
         true},
        {"a password that is not enciphered",
         "[SECURITY]\nPASSWORD=plain text!\nDB_PORT=3310\n",
         {"127.0.0.1", "sa", "zevdb", "", 3310, ""},
         {"127.0.0.1", "kq", "zev_loterry", "", 3310, ""},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsFile());
        if (c.file)
            writeFile(settingsFile(), c.file);
        // Starting the flag at the opposite of the expected value proves the reader sets it in
        // every case.
        bool readable = !c.readable;
        EXPECT_EQ(fields(ReadSecuritySettings(settingsFile(), CheckConnectionDefaults, &readable)),
                  fields(c.check));
        EXPECT_EQ(readable, c.readable);
        // The screen reader is called without a flag, so it must work with none given.
        EXPECT_EQ(fields(ReadSecuritySettings(settingsFile(), SettingsScreenLoadDefaults)), fields(c.screen));
    }
}

TEST(SecuritySettings, SettingsAndKeyFilesArePrivateFromTheirFirstByte) {
    const struct {
        const char* name;
        QString path;
        std::function<void()> write;
    } cases[] = {
        {"settings file", settingsFile(),
         [] {
             WriteSecuritySettings(settingsFile(), {"10.0.0.5", "zev", "zev_loterry", "รหัส", 3306, ""});
         }},
        {"key file", PasswordKeyPhraseFile(),
         [] { WritePasswordKeyPhrase(QStringLiteral("phrase of the site")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QFileInfo(c.path).absolutePath();
        QList<mode_t> seen; // the temporary file's mode once it holds the bytes
        // The probe runs once the temporary file holds the bytes and before the target would be
        // replaced; throwing there interrupts the write.
        SetAtomicWriteProbe([&](const QString& temporary) {
            EXPECT_GT(QFileInfo(temporary).size(), 0);
            seen.append(FilePermissionBits(temporary));
            throw std::runtime_error("interrupted");
        });
        EXPECT_THROW(c.write(), std::runtime_error);
        SetAtomicWriteProbe({});
        // Exactly one temporary file was seen, and it was readable and writable by its owner only.
        EXPECT_EQ(seen, QList<mode_t>{0600});
        EXPECT_FALSE(QFile::exists(c.path));
        // The interrupted write leaves neither the target nor a hidden .part file behind.
        EXPECT_TRUE(QDir(folder).entryList({".*.part"}, QDir::Files | QDir::Hidden).isEmpty());

        // an older file readable by all is replaced by a private one
        QFile older(c.path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.close();
        // With group and other read bits on the old file, the write must still end with mode 0600.
        ASSERT_TRUE(older.setPermissions(older.permissions() | QFile::ReadOther | QFile::ReadGroup));
        c.write();
        EXPECT_EQ(FilePermissionBits(c.path), mode_t(0600));
    }
}
