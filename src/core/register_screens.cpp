/*
 * Registers each core screen class with the screen registry under its own ScreenName key, pairing
 * one class with one name per call.
 */
#include "core/register_screens.h"

#include "core/Connecting_u.h"
#include "core/DebugSQLu.h"
#include "core/GetDateRangeInputU.h"
#include "core/GetDateTimeRangeInputU.h"
#include "core/MultipleListQueryU.h"
#include "core/PatientSearchU.h"
#include "core/PickupDialogU.h"
#include "core/SQLPreviewU.h"
#include "core/change_log_u.h"
#include "core/loginu.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

// Each screen needs its own line here; a core screen left out has no entry under its ScreenName in
// the registry.
void RegisterCoreScreens() {
    RegisterScreenClass<Tchange_log_f>(ScreenName::ChangeLog);
    RegisterScreenClass<TloginF>(ScreenName::Login);
    RegisterScreenClass<TConnecting_F>(ScreenName::ConnectionSettings);
    RegisterScreenClass<TSQLPreviewForm>(ScreenName::SqlPreview);
    RegisterScreenClass<TGetDateRangeInputForm>(ScreenName::DateRangeInput);
    RegisterScreenClass<TGetDateTimeRangeInputForm>(ScreenName::DateTimeRangeInput);
    RegisterScreenClass<TMultipleListQueryForm>(ScreenName::MultipleListQuery);
    RegisterScreenClass<TPickupDialog>(ScreenName::PickupList);
    RegisterScreenClass<TPatientSearchForm>(ScreenName::PatientSearch);
    RegisterScreenClass<TDebugSQLF>(ScreenName::SqlTrace);
}
