// A lottery capture processing in a process of its own, for the tests that kill one midway. Scans the
// image folders of QUORALIS_SCAN_FOLDERS into the capture screen and processes the pages in the work
// folder of HOME. With a number of milliseconds as its argument the process kills itself that long
// after the processing started; without one it prints how many milliseconds the processing took.
#include "capture/scanner_loterry_u.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/os/app_paths.h"
#include "platform/ui/dialog_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Every box answered with OK, its text on standard error.
class AnswerOk : public DialogHandler {
public:
    int handle(const DialogRequest& request) override {
        std::fprintf(stderr, "%s\n", request.text.toUtf8().constData());
        return mrOk;
    }
};

void KillSelfAfter(int milliseconds) {
    std::thread([milliseconds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        std::raise(SIGKILL);
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitAppPaths();
    AnswerOk answers;
    SetDialogHandler(&answers);
    Tscanner_loterry_f screen;
    screen.show();
    screen.FormActivate();
    screen.cxButton1->click();
    if (screen.ImageEnMView1->pages().isEmpty())
        return 2;
    QElapsedTimer clock;
    clock.start();
    if (argc > 1)
        KillSelfAfter(QString::fromLocal8Bit(argv[1]).toInt());
    screen.cxButton4->click();
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    return 0;
}
