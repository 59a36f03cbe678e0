#include "admin/register_screens.h"
#include "archive/register_screens.h"
#include "capture/register_screens.h"
#include "core/register_screens.h"
#include "core/zev_menu_u.h"
#include "platform/os/app_paths.h"
#include "reports/myRapFuncs.h"
#include "reports/register_screens.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitAppPaths();
    // The title of the program's message boxes. Kept out of the display name, which Qt would append
    // to every window title.
    QApplication::setApplicationName(QStringLiteral("Quoralis ลอตเตอรี่"));
    RegisterCoreScreens();
    RegisterCaptureScreens();
    RegisterArchiveScreens();
    RegisterReportsScreens();
    RegisterAdminScreens();
    RegisterMyRapFuncs();
    Tzev_menu_f menu;
    menu.showMaximized();
    return QApplication::exec();
}
