#include "admin/register_screens.h"

#include "admin/Replication_U.h"
#include "admin/check_record_master_slave_u.h"
#include "admin/resync_patient_u.h"
#include "admin/tool_transfer_data_u.h"
#include "core/screen_names.h"
#include "platform/ui/modal_screens.h"

void RegisterAdminScreens() {
    RegisterScreenClass<TReplication_F>(ScreenName::Replication);
    RegisterScreenClass<Tcheck_record_master_slave_f>(ScreenName::MasterReplicaCheck);
    RegisterScreenClass<Ttool_transfer_data_f>(ScreenName::DocumentTransfer);
    RegisterScreenClass<Tresync_patient_f>(ScreenName::PatientResync);
}
