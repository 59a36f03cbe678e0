/*
 * Tests CheckConnection_zev, which reads the SECURITY section of the settings file into the
 * module's connections, and also the construction of the data module. Each case writes a fresh
 * settings file, runs the check on a new module, then inspects the dialogs, both archive
 * connections and their character sets. The second test checks how the module wires its queries,
 * providers and connections, and that IsHisConnected stays false.
 */
#include "core/data_routines.h"
#include "platform/crypto/password_cipher.h"
#include "platform/os/app_paths.h"
#include "platform/ui/ini_file.h"
#include "tests/core/core_fixture.h"
#include "tests/support/dialog_recorder.h"

#include <QFile>

using CheckConnectionZev = CoreDbTest;

namespace {

// The session's client character set shows which charset the connection was opened with.
QString sessionCharset(Connection& c) {
    return c.Open("select @@character_set_client").rows.at(0).at(0).toString();
}

} // namespace

TEST_F(CheckConnectionZev, ConnectsBothArchiveSessionsInTheDatabaseCharacterSet) {
    const TestServer server = TestDatabaseServer();
    // left(50) keeps the derived name, with its suffix, within MySQL's 64-character limit. The
    // second, utf8 database lets one case check a character set other than tis620.
    const QString utf8Database = database.left(50) + "_u8";
    archive->Execute("CREATE DATABASE IF NOT EXISTS `" + utf8Database + "` CHARACTER SET utf8");
    const struct {
        const char* name;
        QString databaseName; // empty: no DB_NAME key
        QString storedPassword;
        QString message;     // start of the one message shown; empty: none
        const char* charset; // of zev_Connection afterwards
        // For the utf8 database the two connections are expected to differ: utf8mb3 on
        // zev_Connection and utf8mb4 through zev_MyConnection.
        const char* myCharset;
    } cases[] = {
        {"tis620 database",
         database,
         EncipherPassword(server.password, DefaultPasswordKeyPhrase()),
         {},
         "tis620",
         "tis620"},
        {"utf8 database",
         utf8Database,
         EncipherPassword(server.password, DefaultPasswordKeyPhrase()),
         {},
         "utf8mb3",
         "utf8mb4"},
        {"wrong password", database, EncipherPassword("not-it", DefaultPasswordKeyPhrase()),
         "Connect Error " + database + " !!!\rAccess denied for user", nullptr, nullptr},
        {"password not enciphered", database, "plain text!",
         "Connect Error " + database + " !!!\rThe stored PASSWORD cannot be deciphered", nullptr, nullptr},
        {"no database name", QString(), EncipherPassword(server.password, DefaultPasswordKeyPhrase()),
         "Connect Error zevdb !!!\rUnknown database 'zevdb'", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const QString ini = GetTempFolder() + QStringLiteral("ZEVDB-Loterry-Excel.ini");
        // The file is removed so that keys from the previous case, such as DB_NAME, cannot remain.
        QFile::remove(ini);
        IniFile file(ini);
        file.writeString("SECURITY", "DB_SERVER", server.host);
        if (!c.databaseName.isEmpty())
            file.writeString("SECURITY", "DB_NAME", c.databaseName);
        file.writeString("SECURITY", "USERNAME", server.user);
        file.writeString("SECURITY", "PASSWORD", c.storedPassword);
        file.writeInteger("SECURITY", "DB_PORT", server.port);
        // patchBackup is expected to be read in every case, including the ones whose connection
        // fails.
        file.writeString("SECURITY", "patchBackup", "/srv/backup/ไทย");

        Tzev_dsdm module;
        module.zev_ini_file = ini;
        // An earlier host is set first, so the failing cases can show that the connection settings
        // were left untouched.
        module.zev_MyConnection.HostName = QStringLiteral("earlier-host");
        QString patchBackup;
        module.OnPatchBackupRead = [&](const QString& v) { patchBackup = v; };
        Dialogs().clear();
        Dialogs().acceptMessages();
        module.CheckConnection_zev();

        EXPECT_EQ(patchBackup, QStringLiteral("/srv/backup/ไทย")) << c.name;
        const QStringList shown = Dialogs().texts();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.name << ": " << shown.join('|').toStdString();
            ASSERT_TRUE(module.zev_Connection->Connected()) << c.name;
            ASSERT_TRUE(module.zev_MyConnection.Connected()) << c.name;
            EXPECT_EQ(sessionCharset(*module.zev_Connection), QLatin1String(c.charset)) << c.name;
            // ArchiveMyGetDataSet goes through zev_dsdm, so zev_dsdm is aimed at this case's
            // module for the one query and then restored to the fixture's module.
            zev_dsdm = &module;
            const DataPacket my = ArchiveMyGetDataSet("select @@character_set_client");
            zev_dsdm = dm.get();
            EXPECT_EQ(my.rows.at(0).at(0).toString(), QLatin1String(c.myCharset)) << c.name;
            // Only successful cases reach this line; without DB_NAME the check falls back to
            // 'zevdb' and fails.
            EXPECT_EQ(module.zev_MyConnection.Database, c.databaseName);
            EXPECT_EQ(module.zev_MyConnection.Password, server.password);
            EXPECT_EQ(module.zev_MyConnection.Port, server.port);
        } else {
            ASSERT_EQ(shown.size(), 1) << c.name;
            EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();
            EXPECT_FALSE(module.zev_MyConnection.Connected());
            // A failed connect must not leave the new settings on zev_MyConnection, so the earlier
            // host remains.
            EXPECT_EQ(module.zev_MyConnection.HostName, QStringLiteral("earlier-host")) << c.name;
        }
    }
    archive->Execute("DROP DATABASE `" + utf8Database + "`");
}

TEST(DataModule, HoldsItsNamedComponentsAndHisStateStaysClosed) {
    // Starting from false shows that constructing the module sets ReplicationLogActive; once the
    // module is destroyed, zev_dsdm is expected to be null.
    ReplicationLogActive = false;
    {
        Tzev_dsdm module;
        zev_dsdm = &module;
        EXPECT_TRUE(ReplicationLogActive);
        EXPECT_EQ(module.zr1.GetConnection(), module.zev_Connection.get());
        EXPECT_EQ(module.ReplQuery->GetConnection(), module.zev_Connection.get());
        EXPECT_EQ(module.ZMySqlQuery2.GetConnection(), module.DSDBConnection.get());
        EXPECT_EQ(module.ZMySqlQuery3.GetConnection(), module.DSDBConnection.get());
        // Parameter checking is expected on ReplQuery and off on ZMySqlQuery2.
        EXPECT_FALSE(module.ZMySqlQuery2.ParamCheck());
        EXPECT_TRUE(module.ReplQuery->ParamCheck());
        EXPECT_EQ(module.RemoteProvider.DataSetClient, module.FRemoteCDS.get());
        EXPECT_EQ(module.fcds.GetProvider(), &module.DataSetProvider1);
        EXPECT_EQ(module.MyQuery_zev.Sql(), QStringLiteral("SHOW CREATE TABLE pttype"));
        EXPECT_TRUE(module.zev_Connection->Properties.Flag("compress"));
        EXPECT_EQ(module.ZConnection1.Properties.Value("mysql_codepage"), QStringLiteral("tis620"));
        EXPECT_FALSE(module.MyConnection1.Monitored());
        EXPECT_TRUE(module.zev_Connection->Monitored());
        // CheckConnection runs here without any settings file written for it; IsHisConnected must
        // be false both after it and after the module is gone.
        module.CheckConnection();
        EXPECT_FALSE(IsHisConnected());
    }
    EXPECT_EQ(zev_dsdm, nullptr);
    EXPECT_FALSE(IsHisConnected());
}
