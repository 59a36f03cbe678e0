#include "capture/register_screens.h"

#include "capture/scanner_menu_ipd_u.h"
#include "platform/ui/modal_screens.h"

void RegisterCaptureScreens() {
    RegisterScreen(QStringLiteral("Tscanner_menu_ipd_f"),
                   [](QWidget* parent) { return std::make_unique<Tscanner_menu_ipd_f>(parent); });
}
