/*
 * Adds the capture screens to the screen registry under their ScreenName keys.
 */
#include "capture/register_screens.h"

#include "capture/ipd_import_screens.h"
#include "capture/preview_scan_ipd_u.h"
#include "capture/rename_u.h"
#include "capture/scanner_loterry_u.h"
#include "capture/scanner_menu_ipd_u.h"
#include "capture/scanner_menu_other_u.h"
#include "capture/summary_loterry_u.h"
#include "core/backup_folder.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

void RegisterCaptureScreens() {
    RegisterScreenClass<Tscanner_loterry_f>(ScreenName::LotteryCapture);
    RegisterScreenClass<Tsummary_loterry_f>(ScreenName::LotteryReview);
    RegisterScreenClass<Trename_f>(ScreenName::LotteryRename);
    RegisterScreenClass<Tscanner_menu_ipd_f>(ScreenName::IpdCapture);
    RegisterScreenClass<Tpreview_scan_ipd_f>(ScreenName::IpdViewer);
    RegisterIpdImportScreens();
    // OtherCapture gets its own factory because its constructor also takes the backup folder.
    // BackupFolderSetting() is read each time the screen is created, not once at registration.
    RegisterScreen(ScreenName::OtherCapture, [](QWidget* parent) {
        return std::make_unique<Tscanner_menu_other_f>(parent, BackupFolderSetting());
    });
}
