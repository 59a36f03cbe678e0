/*
 * Binds the report screen names to their factories. The print and designer screens each come in a
 * hospital and an archive variant, which differ only in the DataStore they are built on. The
 * module reports screen is registered by class, and report printing is installed with the shared
 * print routines.
 */
#include "reports/register_screens.h"

#include "core/report_printing.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"
#include "reports/ReportDesignU.h"
#include "reports/ReportPrintU.h"
#include "reports/report_print_routines.h"
#include "reports/zev_custom_report_u.h"

void RegisterReportsScreens() {
    RegisterScreen(ScreenName::ReportPrint, [](QWidget* parent) {
        return std::make_unique<TReportPrintForm>(DataStore::Hospital, parent);
    });
    RegisterScreen(ScreenName::ArchiveReportPrint, [](QWidget* parent) {
        return std::make_unique<TReportPrintForm>(DataStore::Archive, parent);
    });
    RegisterScreen(ScreenName::ReportDesigner,
                   [](QWidget* parent) { return CreateReportDesignForm(DataStore::Hospital, parent); });
    RegisterScreen(ScreenName::ArchiveReportDesigner,
                   [](QWidget* parent) { return CreateReportDesignForm(DataStore::Archive, parent); });
    RegisterScreenClass<Tzev_custom_report_f>(ScreenName::ModuleReports);
    InstallReportPrinting(&ReportPrintRoutines());
}
