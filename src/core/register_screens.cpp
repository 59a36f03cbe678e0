#include "core/register_screens.h"

#include "core/change_log_u.h"
#include "core/loginu.h"
#include "platform/ui/modal_screens.h"

void RegisterCoreScreens() {
    RegisterScreen(QStringLiteral("Tchange_log_f"),
                   [](QWidget* parent) { return std::make_unique<Tchange_log_f>(parent); });
    RegisterScreen(QStringLiteral("TloginF"),
                   [](QWidget* parent) { return std::make_unique<TloginF>(parent); });
}
