#include "archive/register_screens.h"

#include "archive/zev_cut_loterry_edit_u.h"
#include "archive/zev_cut_loterry_u.h"
#include "platform/ui/modal_screens.h"

void RegisterArchiveScreens() {
    RegisterScreen(QStringLiteral("Tzev_cut_loterry_f"),
                   [](QWidget* parent) { return std::make_unique<Tzev_cut_loterry_f>(parent); });
    RegisterScreen(QStringLiteral("Tzev_cut_loterry_edit_f"),
                   [](QWidget* parent) { return std::make_unique<Tzev_cut_loterry_edit_f>(parent); });
}
