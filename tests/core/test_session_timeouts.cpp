/*
 * Tests how the data module applies installation settings to its sessions. All six of its
 * connections take connect, read and write timeouts from the INSTALLATION section, with defaults
 * for missing or non-numeric values. A second test runs against a throwaway server that it stops
 * and resumes. It shows that a statement fails within the read timeout, that the connect step
 * waits about the connect timeout and shows one error, and that the step reconnects once the
 * server runs again.
 */
#include "core/data_routines.h"
#include "core/installation_settings.h"
#include "core/security_settings.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/ui/ini_file.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_env.h"
#include "tests/support/throwaway_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Starts from a fresh installation file; the list holds key then value pairs, and an unpaired last
// key is ignored.
void writeInstallation(const QStringList& keysAndValues) {
    QFile::remove(InstallationSettingsFile());
    IniFile ini(InstallationSettingsFile());
    for (qsizetype i = 0; i + 1 < keysAndValues.size(); i += 2)
        ini.writeString("INSTALLATION", keysAndValues[i], keysAndValues[i + 1]);
}

// Holds addresses into module, so the list is only valid while that module lives.
QList<Connection*> sessionsOf(Tzev_dsdm& module) {
    return {&module.MyConnection1,      &module.ZConnection1,        &module.zev_MyConnection,
            &module.MyConnection_slave, module.DSDBConnection.get(), module.zev_Connection.get()};
}

double secondsOf(const std::function<void()>& body) {
    QElapsedTimer timer;
    timer.start();
    body();
    return double(timer.elapsed()) / 1000.0;
}

} // namespace

TEST(DataModule, EverySessionTakesTheInstallationsTimeOuts) {
    const struct {
        const char* name;
        QStringList installation;
        QStringList timeouts; // connect, read, write
    } cases[] = {
        {"no installation settings", {}, {"10", "600", "600"}},
        {"all three set",
         {"DbConnectTimeout", "3", "DbReadTimeout", "2", "DbWriteTimeout", "4"},
         {"3", "2", "4"}},
        {"one set, one not a number", {"DbReadTimeout", "45", "DbWriteTimeout", "soon"}, {"10", "45", "600"}},
    };
    // Defaults are 10 seconds to connect and 600 to read and write; in the third case 45 is used
    // for reading, while "soon" is no number and leaves writing at 600.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeInstallation(c.installation);
        // The module is built after the settings are written, inside the loop, so each case gets a
        // module that has read its own file.
        Tzev_dsdm module;
        for (Connection* session : sessionsOf(module)) {
            const ConnectionOptions& o = session->Properties;
            EXPECT_EQ(
                QStringList({o.Value("connect_timeout"), o.Value("read_timeout"), o.Value("write_timeout")}),
                c.timeouts)
                << session->Name().toStdString();
        }
    }
}

TEST(DataModule, StoppedServerEndsTheStatementAndTheConnectStepConnectsAgainOnceItRuns) {
    ThrowAwayServer server;
    Connection admin(QStringLiteral("admin"), false);
    server.Use(admin);
    admin.Connect();
    admin.Execute("create database zev_stopped character set tis620");
    writeInstallation({"DbConnectTimeout", "3", "DbReadTimeout", "2"});
    const QString ini = GetTempFolder() + "ZEVDB-Loterry-Excel.ini";
    // Points the module at the throwaway server's port and the database created above.
    WriteSecuritySettings(ini, {"127.0.0.1", "quoralis", "zev_stopped", "any", server.port(), ""});
    Tzev_dsdm module;
    zev_dsdm = &module;
    module.zev_ini_file = ini;
    // Message boxes are answered at once, so a connect error cannot block the test.
    Dialogs().acceptMessages();
    module.CheckConnection_zev();
    ASSERT_TRUE(module.zev_Connection->Connected()) << Dialogs().texts().join('|').toStdString();

    server.Stop();
    const double statementSeconds = secondsOf([] { EXPECT_THROW(ArchiveGetDataSet("select 1"), DbError); });
    // With a read timeout of 2 seconds, the failure comes after at least 1.5 seconds and far below
    // the 600 second default.
    EXPECT_GE(statementSeconds, 1.5);
    EXPECT_LT(statementSeconds, 6.0);
    EXPECT_FALSE(module.zev_Connection->Connected());

    const double connectSeconds = secondsOf([&] { module.CheckConnection_zev(); });
    // The 3 second connect timeout bounds this failed attempt, which must raise exactly one error
    // dialog naming the database.
    EXPECT_GE(connectSeconds, 2.5);
    EXPECT_LT(connectSeconds, 8.0);
    ASSERT_EQ(Dialogs().texts().size(), 1);
    EXPECT_TRUE(Dialogs().texts()[0].startsWith("Connect Error zev_stopped !!!\r"))
        << Dialogs().texts()[0].toStdString();

    server.Resume();
    Dialogs().clear();
    // After Resume, the same step reconnects with no dialog, and the archive helper answers a
    // query again.
    module.CheckConnection_zev();
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('|').toStdString();
    EXPECT_TRUE(module.zev_Connection->Connected());
    EXPECT_TRUE(module.zev_MyConnection.Connected());
    EXPECT_EQ(ArchiveGetSqlValue("select 4"), DbValue(4));
}
