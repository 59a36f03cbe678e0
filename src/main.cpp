#include "admin/register_screens.h"
#include "archive/register_screens.h"
#include "capture/register_screens.h"
#include "core/register_screens.h"
#include "platform/os/app_paths.h"
#include "reports/register_screens.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitAppPaths();
    QApplication::setApplicationDisplayName(QStringLiteral("Quoralis ลอตเตอรี่"));
    RegisterCoreScreens();
    RegisterCaptureScreens();
    RegisterArchiveScreens();
    RegisterReportsScreens();
    RegisterAdminScreens();
    return QApplication::exec();
}
