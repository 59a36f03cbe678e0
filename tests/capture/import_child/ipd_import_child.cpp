// One workstation of the concurrent import tests: imports the page files of a folder through the import
// screen into the archive and hospital databases of the test server, at the moment the barrier lock is
// released. Arguments: the archive database, the hospital database, the folder of the waiting files,
// the backup root and the name of the barrier lock. Every message box is answered OK and the duplicate
// question with "ยืนยัน  ทับภาพเดิม !"; standard output gets "box<TAB>" and each line of every box's
// text, "question<TAB>" and the patient's name for every duplicate question, and at the end "waiting<TAB>"
// and the name of each file still waiting.
#include "capture/check_db_overwrite_u.h"
#include "capture/ipd_batch_plan.h"
#include "capture/summary_file_ipd_u.h"
#include "core/zev_dsdmu.h"
#include "platform/db/query.h"
#include "platform/os/app_paths.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

namespace {

void printLines(const char* kind, const QString& text) {
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]"))))
        std::printf("%s\t%s\n", kind, line.toUtf8().constData());
    std::fflush(stdout);
}

class AnswerOk : public DialogHandler {
public:
    int handle(const DialogRequest& request) override {
        printLines("box", request.text);
        return mrOk;
    }
};

int answerDuplicate(QDialog& screen) {
    auto* question = qobject_cast<Tcheck_db_overwrite_f*>(&screen);
    if (!question) {
        printLines("screen", QString::fromLatin1(screen.metaObject()->className()));
        return mrCancel;
    }
    question->show();
    printLines("question", question->ptname->text());
    QTest::mouseClick(question->cxButton1, Qt::LeftButton);
    return question->result();
}

// The test server of the environment that the test command set.
void connectTo(Connection& c, const QString& database) {
    c.HostName = qEnvironmentVariable("QUORALIS_TEST_DB_PRIMARY_HOST");
    c.Port = qEnvironmentVariableIntValue("QUORALIS_TEST_DB_PRIMARY_PORT");
    c.User = qEnvironmentVariable("QUORALIS_TEST_DB_USER");
    c.Password = qEnvironmentVariable("QUORALIS_TEST_DB_PASSWORD");
    c.Database = database;
    c.Connect();
}

bool copyWaitingFiles(const QString& from) {
    QDir().mkpath(IpdWorkFolder());
    for (const QString& name : QDir(from).entryList({QStringLiteral("*.tif")}, QDir::Files))
        if (!QFile::copy(QDir(from).filePath(name), QDir(IpdWorkFolder()).filePath(name)))
            return false;
    return true;
}

// Waits for the barrier lock that the test holds and lets the next workstation have it at once.
void passBarrier(Connection& session, const QString& name) {
    Query q(&session);
    q.SetSql(QStringLiteral("select get_lock(:name, 60)"));
    q.SetParamValues({name});
    q.Open();
    q.SetSql(QStringLiteral("select release_lock(:name)"));
    q.SetParamValues({name});
    q.Open();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    InitAppPaths();
    AnswerOk answers;
    SetDialogHandler(&answers);
    SetModalInterceptor(answerDuplicate);
    if (!copyWaitingFiles(args[3]))
        return 3;
    try {
        Tzev_dsdm dm;
        zev_dsdm = &dm;
        connectTo(*dm.zev_Connection, args[1]);
        connectTo(dm.zev_MyConnection, args[1]);
        connectTo(*dm.DSDBConnection, args[2]);
        Connection barrier(QStringLiteral("barrier"), false);
        connectTo(barrier, args[1]);
        CurrentUserName = QStringLiteral("staff");
        Tsummary_file_ipd_f screen(nullptr, args[4]);
        screen.show();
        if (!QTest::qWaitFor([&] { return screen.ListBox1->count() > 0; }, 10000))
            return 4;
        passBarrier(barrier, args[5]);
        QTest::mouseClick(screen.cxButton1, Qt::LeftButton);
        for (const QString& name : QDir(IpdWorkFolder()).entryList({QStringLiteral("*.tif")}, QDir::Files))
            printLines("waiting", name);
        zev_dsdm = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
