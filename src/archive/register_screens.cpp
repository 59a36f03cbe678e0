/*
 * Registers each archive form class under its ScreenName, seven in all. Other screens can then
 * open them by name, as the cover-sheet list does with ConfidentialVisitEdit and the document
 * viewer with ModuleReports.
 */
#include "archive/register_screens.h"

#include "archive/preview_scan_other_u.h"
#include "archive/report_ipd_u.h"
#include "archive/visit_cover_sheet_u.h"
#include "archive/zev_cover_sheet_u.h"
#include "archive/zev_cut_loterry_edit_u.h"
#include "archive/zev_cut_loterry_u.h"
#include "archive/zev_export_pdf_ipd_u.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

void RegisterArchiveScreens() {
    RegisterScreenClass<Tzev_cut_loterry_f>(ScreenName::LotteryStockCut);
    RegisterScreenClass<Tzev_cut_loterry_edit_f>(ScreenName::LotteryStockCutEdit);
    RegisterScreenClass<Tzev_export_pdf_ipd_f>(ScreenName::IpdPdfExport);
    RegisterScreenClass<Treport_ipd_f>(ScreenName::IpdDocumentList);
    // Tzev_cover_sheet_f::cxButton2Click creates this dialog through this name.
    RegisterScreenClass<Tvisit_cover_sheet_f>(ScreenName::ConfidentialVisitEdit);
    RegisterScreenClass<Tzev_cover_sheet_f>(ScreenName::ConfidentialVisits);
    RegisterScreenClass<Tpreview_scan_other_f>(ScreenName::OtherViewer);
}
