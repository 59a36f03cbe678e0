#include "capture/ipd_import_screens.h"

#include "capture/check_db_overwrite_u.h"
#include "capture/rename_ipd_u.h"
#include "capture/summary_file_ipd_u.h"
#include "core/zev_menu_u.h"
#include "platform/ui/modal_screens.h"

void RegisterIpdImportScreens() {
    RegisterScreen(QStringLiteral("Tsummary_file_ipd_f"), [](QWidget* parent) {
        return std::make_unique<Tsummary_file_ipd_f>(parent,
                                                     zev_menu_f ? zev_menu_f->patchBackup : QString());
    });
    RegisterScreen(QStringLiteral("Trename_ipd_f"),
                   [](QWidget* parent) { return std::make_unique<Trename_ipd_f>(parent); });
    RegisterScreen(QStringLiteral("Tcheck_db_overwrite_f"),
                   [](QWidget* parent) { return std::make_unique<Tcheck_db_overwrite_f>(parent); });
}
