/*
 * Tests the main form's update_now end to end against a scripted HTTP server. The server serves a
 * program and its detached ".sig", both signed with an Ed25519 key that openssl generates. The
 * fixture reopens the form for each case, writes the public key into the installation settings and
 * the address into zev_patch, answers Yes to the confirmation and watches whether the form closes.
 * A started update fetches the signature before the file, leaves the target with mode 0700 and
 * runs it, and the marker file proves it ran. A failure shows one error box, leaves no target and
 * keeps the form open.
 */
#include "core/installation_settings.h"
#include "core/program_update.h"
#include "core/zev_dsdmu.h"
#include "core/zev_menu_u.h"
#include "platform/db/statement_monitor.h"
#include "platform/os/app_paths.h"
#include "platform/ui/ini_file.h"
#include "platform/ui/nav_bar.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "tests/support/widget_parts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// An Ed25519 key pair of openssl, which also signs: an independent signer for the verifier.
class OpensslSigner {
public:
    // The public key is taken as the last 32 bytes of the DER public-key encoding and kept as 64
    // hex characters.
    OpensslSigner() : m_key(TestHome() + "/update-key.pem") {
        Run({"genpkey", "-algorithm", "ed25519", "-out", m_key});
        const QByteArray der = Run({"pkey", "-in", m_key, "-pubout", "-outform", "DER"});
        m_publicKeyHex = QString::fromLatin1(der.right(32).toHex());
    }
    QString PublicKeyHex() const { return m_publicKeyHex; }
    // With -rawin, openssl signs the bytes themselves, as Ed25519 requires, rather than a digest.
    QByteArray Sign(const QByteArray& data) const {
        const QString in = TestHome() + "/to-sign";
        writeFile(in, data);
        return Run({"pkeyutl", "-sign", "-rawin", "-inkey", m_key, "-in", in});
    }

private:
    // Waits up to 30 seconds. A nonzero exit adds a test failure carrying openssl's stderr, but
    // stdout is still returned.
    static QByteArray Run(const QStringList& arguments) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        openssl.waitForFinished(30000);
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        return openssl.readAllStandardOutput();
    }
    QString m_key;
    QString m_publicKeyHex;
};

// A shell script that writes into the marker file, so a test can tell that the downloaded program
// was actually executed.
QByteArray MarkerProgram(const QString& marker) {
    return "#!/bin/sh\necho ran > '" + marker.toUtf8() + "'\n";
}

QByteArray Ok(const QByteArray& body) { return ScriptedHttpServer::Response("200 OK", body); }

// Notes that the watched window was asked to close.
class CloseWatch : public QObject {
public:
    bool closed = false;
    // Never consumes the event, and closed stays true once a Close event has been seen.
    bool eventFilter(QObject*, QEvent* event) override {
        closed = closed || event->type() == QEvent::Close;
        return false;
    }
};

enum class KeySetting { Trusted, Missing, Malformed };

// A url starting with '/' is turned into an address on the test server. planted writes a marker
// program at the target before the run.
struct UpdateCase {
    const char* name;
    QString url; // a path of the server, or a whole address
    KeySetting key = KeySetting::Trusted;
    bool planted = false;
    QString error;    // a part of the one error box; empty when the update starts
    QStringList sent; // the request targets, in order
};

class ProgramUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder is installed before the form opens, so every box the form shows is
        // captured. Each test gets a freshly recreated database.
        InstallTestDialogRecorder();
        database = TestDatabaseName();
        RecreateTestDatabase(database);
        OpenMenu();
        zev_dsdm->zev_Connection->Execute(
            "create table zev_patch (filename varchar(50), url varchar(250), primary key (filename))");
        // By default /prog serves the marker program with a valid signature.
        marker = TestHome() + "/started";
        program = MarkerProgram(marker);
        ServeSigned("/prog", program);
    }
    void TearDown() override {
        // The form is destroyed while the dialog recorder is still installed.
        menu.reset();
        RemoveTestDialogRecorder();
    }

    // A main form of its own for each update: a started update closes it.
    void OpenMenu() {
        // Resetting first destroys the previous form before the next one is built on the same data
        // module. The connection is then pointed at the test database.
        menu.reset();
        menu.emplace();
        UseTestServer(*zev_dsdm->zev_Connection, database);
        zev_dsdm->zev_Connection->Connect();
    }
    void ServeSigned(const QByteArray& path, const QByteArray& body) {
        server.Answer(path, Ok(body));
        server.Answer(path + ".sig", Ok(signer.Sign(body)));
    }
    void SetKey(KeySetting key) {
        // Removing the settings file means Missing leaves no key at all.
        QFile::remove(InstallationSettingsFile());
        // Malformed keeps 64 characters but ends in a letter that is not hex.
        const QString text = key == KeySetting::Trusted     ? signer.PublicKeyHex()
                             : key == KeySetting::Malformed ? signer.PublicKeyHex().left(63) + "g"
                                                            : QString();
        if (!text.isEmpty())
            IniFile(InstallationSettingsFile()).writeString("INSTALLATION", "UpdatePublicKey", text);
    }
    void SetUrl(const std::optional<QString>& url) {
        Connection& c = *zev_dsdm->zev_Connection;
        // Exactly one row exists, keyed by AppExeName, and a missing url is stored as SQL NULL.
        c.Execute("delete from zev_patch");
        c.Execute(QStringLiteral("insert into zev_patch (filename, url) values ('%1', %2)")
                      .arg(AppExeName, url ? "'" + *url + "'" : QStringLiteral("NULL")));
    }
    // Runs update_now answering Yes; true when the main form closed.
    bool RunUpdate() {
        CloseWatch closeWatch;
        menu->installEventFilter(&closeWatch);
        // Yes answers the install confirmation, and any later message box is accepted.
        Dialogs().answer(mrYes);
        Dialogs().acceptMessages();
        menu->update_now();
        // The filter is removed only while the form object still exists.
        if (menu)
            menu->removeEventFilter(&closeWatch);
        return closeWatch.closed;
    }

    OpensslSigner signer;
    ScriptedHttpServer server;
    QString database;
    std::optional<Tzev_menu_f> menu;
    QString marker;
    QByteArray program;
};

QString ErrorBox() {
    const QStringList texts = Dialogs().texts();
    // The first recorded text is the confirmation, so an error box is the last text when more than
    // one was shown.
    return texts.size() > 1 ? texts.last() : QString();
}

} // namespace

TEST_F(ProgramUpdate, DownloadsChecksAndStartsOnlyASignedProgram) {
    const QByteArray notAProgram = "plain text, signed but not a program\n";
    ServeSigned("/text", notAProgram);
    // The last byte before the newline is replaced, while the signature of the real program is
    // served.
    server.Answer("/flipped", Ok(program.left(program.size() - 2) + "X\n"));
    server.Answer("/flipped.sig", Ok(signer.Sign(program)));
    // The signature belongs to different data.
    server.Answer("/other", Ok(program));
    server.Answer("/other.sig", Ok(signer.Sign("another file")));
    server.Answer("/nosig", Ok(program));
    // Only the signature exists, so the file request answers 404.
    server.Answer("/gone.sig", Ok(signer.Sign(program)));
    // The header claims 4000 bytes, but the connection closes after the shorter body.
    server.Answer("/short", "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\nConnection: close\r\n\r\n" + program);
    server.Answer("/short.sig", Ok(signer.Sign(program)));
    // The redirect is followed to /prog, while the signature still comes from /moved.sig.
    server.Answer("/moved", ScriptedHttpServer::Response("302 Found", {}, "Location: /prog\r\n"));
    server.Answer("/moved.sig", Ok(signer.Sign(program)));
    // The ".sig" suffix goes onto the path before the query, and the fragment is never sent.
    server.Answer("/q.sig?v=2", Ok(signer.Sign(program)));
    server.Answer("/q?v=2", Ok(program));
    const QString invalid = "Invalid signature : " + ProgramUpdateTarget();
    // The file-address and key cases send no request at all. The planted case must neither keep
    // nor run the file that was already there.
    const UpdateCase cases[] = {
        {"signed", "/prog", KeySetting::Trusted, false, {}, {"/prog.sig", "/prog"}},
        {"one byte changed", "/flipped", KeySetting::Trusted, false, invalid, {"/flipped.sig", "/flipped"}},
        {"another file's signature", "/other", KeySetting::Trusted, false, invalid, {"/other.sig", "/other"}},
        {"no signature", "/nosig", KeySetting::Trusted, false, "404", {"/nosig.sig"}},
        {"no file", "/gone", KeySetting::Trusted, false, "404", {"/gone.sig", "/gone"}},
        {"short body", "/short", KeySetting::Trusted, false, "/short", {"/short.sig", "/short"}},
        {"redirect", "/moved", KeySetting::Trusted, false, {}, {"/moved.sig", "/moved", "/prog"}},
        {"query and fragment", "/q?v=2#x", KeySetting::Trusted, false, {}, {"/q.sig?v=2", "/q?v=2"}},
        {"file address", "file:///bin/true", KeySetting::Trusted, false, "file", {}},
        {"no key", "/prog", KeySetting::Missing, false, "UpdatePublicKey", {}},
        {"malformed key", "/prog", KeySetting::Malformed, false, "UpdatePublicKey", {}},
        {"planted file", "/gone", KeySetting::Trusted, true, "404", {"/gone.sig", "/gone"}},
        {"not a program", "/text", KeySetting::Trusted, false, ProgramUpdateTarget(), {"/text.sig", "/text"}},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMenu();
        Dialogs().clear();
        QFile::remove(marker);
        SetKey(c.key);
        const QString address = c.url.startsWith('/') ? server.Url(c.url) : c.url;
        SetUrl(address);
        if (c.planted)
            writeFile(ProgramUpdateTarget(), MarkerProgram(marker));
        // Counting the earlier requests isolates this case's targets on the shared server.
        const int before = server.Requests().size();
        const bool closed = RunUpdate();
        EXPECT_EQ(server.Requests().mid(before), c.sent);
        if (c.error.isEmpty()) {
            // Only the confirmation box was shown.
            EXPECT_EQ(Dialogs().texts().size(), 1) << Dialogs().texts().join(" | ").toStdString();
            EXPECT_TRUE(closed);
            // The program runs asynchronously, so the marker may take up to 10 seconds to appear.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10000));
            EXPECT_EQ(FilePermissionBits(ProgramUpdateTarget()), mode_t(0700));
        } else {
            EXPECT_TRUE(ErrorBox().contains(c.error)) << ErrorBox().toStdString();
            EXPECT_FALSE(closed);
            EXPECT_FALSE(QFile::exists(ProgramUpdateTarget()));
            // The planted case waits 300 ms, which gives a wrongly started program time to write
            // the marker.
            QTest::qWait(c.planted ? 300 : 0);
            EXPECT_FALSE(QFile::exists(marker));
        }
    }
}

// A blank url, a NULL url or no row all show "Invalid Upgrade URL", and none of them sends a
// request. Answering No then shows only the confirmation and sends nothing.
TEST_F(ProgramUpdate, NoAddressAndNoAnswerSendNoRequest) {
    SetKey(KeySetting::Trusted);
    struct AddressCase {
        const char* name;
        bool row;
        std::optional<QString> url;
    };
    const AddressCase cases[] = {
        {"blank url", true, QStringLiteral("   ")},
        {"null url", true, std::nullopt},
        {"no row", false, std::nullopt},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().clear();
        if (c.row)
            SetUrl(c.url);
        else
            zev_dsdm->zev_Connection->Execute("delete from zev_patch");
        EXPECT_FALSE(RunUpdate());
        EXPECT_EQ(ErrorBox(), "Invalid Upgrade URL");
    }
    EXPECT_TRUE(server.Requests().isEmpty());

    SetUrl(server.Url("/prog"));
    Dialogs().clear();
    QStringList sent;
    // Records every statement monitor event while the update is declined.
    MonitorSubscription listen([&](const MonitorEvent& e) { sent.append(e.message); });
    Dialogs().answer(mrNo);
    menu->update_now();
    EXPECT_EQ(Dialogs().texts(), QStringList{"Please confirm Download New Version and install  ?"});
    EXPECT_TRUE(sent.isEmpty()) << sent.join(" | ").toStdString();
    EXPECT_TRUE(server.Requests().isEmpty());
}

// Every move of the bar uses the program's size as its maximum, so fetching the signature never
// moves it. The final position is the full size.
TEST_F(ProgramUpdate, OnlyTheProgramsDownloadDrivesTheProgressBar) {
    SetKey(KeySetting::Trusted);
    SetUrl(server.Url("/prog"));
    QProgressBar* bar = menu->ProgressBar1;
    QList<QPair<int, int>> seen; // maximum and position at each move of the bar
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { seen.append({bar->maximum(), v}); });
    EXPECT_TRUE(RunUpdate());
    ASSERT_FALSE(seen.isEmpty());
    for (const auto& [maximum, position] : seen)
        EXPECT_EQ(maximum, program.size()) << position;
    EXPECT_EQ(seen.last().second, program.size());
}

TEST_F(ProgramUpdate, AnAddressWithABlankAndThaiLettersIsFetchedWithItsSignatureEncodedOnce) {
    SetKey(KeySetting::Trusted);
    // The targets as Python's urllib.parse.quote encodes them.
    const QByteArray file = "/new%20version/%E0%B8%97%E0%B8%94%E0%B8%AA%E0%B8%AD%E0%B8%9A.exe";
    ServeSigned(file, program);
    // A raw blank and Thai letters, the already encoded form and a raw form with a fragment must
    // all give the same request. An encoded address is therefore not encoded a second time, and
    // the fragment is dropped.
    const QString recorded[] = {
        QStringLiteral("/new version/ทดสอบ.exe"),
        QString::fromLatin1(file),
        QStringLiteral("/new version/ทดสอบ.exe#part"),
    };
    for (const QString& path : recorded) {
        SCOPED_TRACE(path.toStdString());
        OpenMenu();
        Dialogs().clear();
        QFile::remove(marker);
        SetUrl(server.Url(path));
        const int before = server.Requests().size();
        EXPECT_TRUE(RunUpdate()) << Dialogs().texts().join(" | ").toStdString();
        EXPECT_EQ(server.Requests().mid(before), (QStringList{file + ".sig", file}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10000));
    }
}

// On the first move of the progress bar, every visible navigation button must be disabled, and
// both exit and close() must leave the form open. After a failed download the buttons return to
// their earlier states and close() succeeds. /nosig fails before any download, so its bar never
// moves.
TEST_F(ProgramUpdate, TheMainFormRefusesItsMenuAndClosingOnlyWhileTheDownloadRuns) {
    SetKey(KeySetting::Trusted);
    server.Answer("/short", "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\nConnection: close\r\n\r\n" + program);
    server.Answer("/short.sig", Ok(signer.Sign(program)));
    server.Answer("/bad", Ok(program + "tail"));
    server.Answer("/bad.sig", Ok(signer.Sign(program)));
    struct Case {
        const char* name;
        QString path;
        bool starts;
    } cases[] = {
        {"signed", "/prog", true},
        {"cut short", "/short", false},
        {"bad signature", "/bad", false},
        {"no signature", "/nosig", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMenu();
        menu->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*menu));
        SetUrl(server.Url(c.path));
        QMap<QAbstractButton*, bool> usable;
        for (QAbstractButton* item : menu->dxNavBar1->findChildren<QAbstractButton*>())
            if (item->isVisible())
                usable.insert(item, item->isEnabled());
        ASSERT_FALSE(usable.isEmpty());
        QAbstractButton* exit = Part<QAbstractButton>(*menu, "dxNavBar1Item_exit");
        int looked = 0;
        QObject::connect(menu->ProgressBar1, &QProgressBar::valueChanged, &*menu, [&] {
            // Only the first move runs the checks, and the later moves are ignored.
            if (looked++ > 0)
                return;
            for (QAbstractButton* item : usable.keys())
                EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
            QTest::mouseClick(exit, Qt::LeftButton);
            EXPECT_TRUE(menu->isVisible());
            EXPECT_FALSE(menu->close());
            EXPECT_TRUE(menu->isVisible());
        });
        Dialogs().answer(mrYes);
        Dialogs().acceptMessages();
        menu->update_now();
        // A started update closes the form, and a failed one leaves it visible.
        EXPECT_EQ(menu->isVisible(), !c.starts);
        EXPECT_EQ(looked > 0, c.path != "/nosig");
        if (c.starts)
            continue;
        for (auto [item, enabled] : usable.asKeyValueRange())
            EXPECT_EQ(item->isEnabled(), enabled) << item->objectName().toStdString();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(menu->close());
    }
}
