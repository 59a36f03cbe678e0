#include "core/data_routines.h"
#include "core/settings_file.h"
#include "platform/crypto/password_cipher.h"
#include "platform/os/app_paths.h"
#include "tests/core/core_fixture.h"
#include "tests/support/dialog_recorder.h"

#include <QFile>

using CheckConnectionZev = CoreDbTest;

namespace {

QString sessionCharset(Connection& c) {
    return c.Open("select @@character_set_client").rows.at(0).at(0).toString();
}

} // namespace

TEST_F(CheckConnectionZev, ConnectsBothArchiveSessionsInTheDatabaseCharacterSet) {
    const TestServer server = TestDatabaseServer();
    const QString utf8Database = database.left(50) + "_u8";
    archive->Execute("CREATE DATABASE IF NOT EXISTS `" + utf8Database + "` CHARACTER SET utf8");
    const struct {
        const char* name;
        QString databaseName; // empty: no DB_NAME key
        QString storedPassword;
        QString message;     // start of the one message shown; empty: none
        const char* charset; // of zev_Connection afterwards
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
        QFile::remove(ini);
        WriteIniString(ini, "SECURITY", "DB_SERVER", server.host);
        if (!c.databaseName.isEmpty())
            WriteIniString(ini, "SECURITY", "DB_NAME", c.databaseName);
        WriteIniString(ini, "SECURITY", "USERNAME", server.user);
        WriteIniString(ini, "SECURITY", "PASSWORD", c.storedPassword);
        WriteIniString(ini, "SECURITY", "DB_PORT", QString::number(server.port));
        WriteIniString(ini, "SECURITY", "patchBackup", "/srv/backup/ไทย");

        Tzev_dsdm module;
        module.zev_ini_file = ini;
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
            zev_dsdm = &module;
            const DataPacket my = ArchiveMyGetDataSet("select @@character_set_client");
            zev_dsdm = dm.get();
            EXPECT_EQ(my.rows.at(0).at(0).toString(), QLatin1String(c.myCharset)) << c.name;
            EXPECT_EQ(module.zev_MyConnection.Database, c.databaseName);
            EXPECT_EQ(module.zev_MyConnection.Password, server.password);
            EXPECT_EQ(module.zev_MyConnection.Port, server.port);
        } else {
            ASSERT_EQ(shown.size(), 1) << c.name;
            EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();
            EXPECT_FALSE(module.zev_MyConnection.Connected());
            EXPECT_EQ(module.zev_MyConnection.HostName, QStringLiteral("earlier-host")) << c.name;
        }
    }
    archive->Execute("DROP DATABASE `" + utf8Database + "`");
}

TEST(SettingsFile, ReadsKeysWithTheirDefaults) {
    const QString ini = GetTempFolder() + "settings.ini";
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[other]\r\nDB_NAME=wrong\r\n[SECURITY]\r\nDB_NAME = zev_loterry\r\npassword=\r\nDB_PORT=33x\r\n");
    file.close();
    const struct {
        const char* key;
        const char* defaultValue;
        const char* value;
    } cases[] = {
        {"DB_NAME", "zevdb", "zev_loterry"},
        {"db_name", "zevdb", "zev_loterry"},
        {"PASSWORD", "dflt", ""},
        {"USERNAME", "sa", "sa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadIniString(ini, "security", c.key, c.defaultValue), QString::fromUtf8(c.value)) << c.key;
    EXPECT_EQ(ReadIniInteger(ini, "SECURITY", "DB_PORT", 3306), 3306);
    EXPECT_EQ(ReadIniString(GetTempFolder() + "missing.ini", "SECURITY", "DB_SERVER", "127.0.0.1"),
              "127.0.0.1");
    WriteIniString(ini, "SECURITY", "DB_PORT", "3307");
    WriteIniString(ini, "SECURITY", "USERNAME", "kq");
    WriteIniString(ini, "NEW", "k", "v");
    EXPECT_EQ(ReadIniInteger(ini, "SECURITY", "DB_PORT", 3306), 3307);
    EXPECT_EQ(ReadIniString(ini, "SECURITY", "USERNAME", ""), "kq");
    EXPECT_EQ(ReadIniString(ini, "other", "DB_NAME", ""), "wrong");
    EXPECT_EQ(ReadIniString(ini, "NEW", "k", ""), "v");
}

TEST(DataModule, HoldsItsNamedComponentsAndHisStateStaysClosed) {
    ReplicationLogActive = false;
    {
        Tzev_dsdm module;
        zev_dsdm = &module;
        EXPECT_TRUE(ReplicationLogActive);
        EXPECT_EQ(module.zr1.GetConnection(), module.zev_Connection.get());
        EXPECT_EQ(module.ReplQuery->GetConnection(), module.zev_Connection.get());
        EXPECT_EQ(module.ZMySqlQuery2.GetConnection(), module.DSDBConnection.get());
        EXPECT_EQ(module.ZMySqlQuery3.GetConnection(), module.DSDBConnection.get());
        EXPECT_FALSE(module.ZMySqlQuery2.ParamCheck());
        EXPECT_TRUE(module.ReplQuery->ParamCheck());
        EXPECT_EQ(module.RemoteProvider.DataSetClient, module.FRemoteCDS.get());
        EXPECT_EQ(module.fcds.GetProvider(), &module.DataSetProvider1);
        EXPECT_EQ(module.MyQuery_zev.Sql(), QStringLiteral("SHOW CREATE TABLE pttype"));
        EXPECT_TRUE(module.zev_Connection->Properties.Flag("compress"));
        EXPECT_EQ(module.ZConnection1.Properties.Value("mysql_codepage"), QStringLiteral("tis620"));
        EXPECT_FALSE(module.MyConnection1.Monitored());
        EXPECT_TRUE(module.zev_Connection->Monitored());
        module.CheckConnection();
        EXPECT_FALSE(IsHisConnected());
    }
    EXPECT_EQ(zev_dsdm, nullptr);
    EXPECT_FALSE(IsHisConnected());
}
