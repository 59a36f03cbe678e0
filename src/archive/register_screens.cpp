#include "archive/register_screens.h"

#include "archive/preview_scan_other_u.h"
#include "archive/zev_cut_loterry_edit_u.h"
#include "archive/zev_cut_loterry_u.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

void RegisterArchiveScreens() {
    RegisterScreenClass<Tzev_cut_loterry_f>(ScreenName::LotteryStockCut);
    RegisterScreenClass<Tzev_cut_loterry_edit_f>(ScreenName::LotteryStockCutEdit);
    RegisterScreenClass<Tpreview_scan_other_f>(ScreenName::OtherViewer);
}
