#include "capture/register_screens.h"

#include "capture/scanner_loterry_u.h"
#include "platform/ui/modal_screens.h"

void RegisterCaptureScreens() {
    RegisterScreen(QStringLiteral("Tscanner_loterry_f"),
                   [](QWidget* parent) { return std::make_unique<Tscanner_loterry_f>(parent); });
}
