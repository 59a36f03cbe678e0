#include "capture/register_screens.h"

#include "capture/ipd_import_screens.h"
#include "capture/preview_scan_ipd_u.h"
#include "capture/rename_u.h"
#include "capture/scanner_loterry_u.h"
#include "capture/scanner_menu_ipd_u.h"
#include "capture/summary_loterry_u.h"
#include "platform/ui/modal_screens.h"

void RegisterCaptureScreens() {
    RegisterScreen(QStringLiteral("Tscanner_loterry_f"),
                   [](QWidget* parent) { return std::make_unique<Tscanner_loterry_f>(parent); });
    RegisterScreen(QStringLiteral("Tsummary_loterry_f"),
                   [](QWidget* parent) { return std::make_unique<Tsummary_loterry_f>(parent); });
    RegisterScreen(QStringLiteral("Trename_f"),
                   [](QWidget* parent) { return std::make_unique<Trename_f>(parent); });
    RegisterScreen(QStringLiteral("Tscanner_menu_ipd_f"),
                   [](QWidget* parent) { return std::make_unique<Tscanner_menu_ipd_f>(parent); });
    RegisterScreen(QStringLiteral("Tpreview_scan_ipd_f"),
                   [](QWidget* parent) { return std::make_unique<Tpreview_scan_ipd_f>(parent); });
    RegisterIpdImportScreens();
}
