#include "core/zev_dsdmu_helpers.h"

#include "core/zev_dsdmu.h"
#include "platform/ui/dialog_service.h"

void ShowAccessDenied() {
    MessageDlg(QStringLiteral("Access denied\r") + CurrentUserTypeName, MsgDlgType::Error, mbOK);
}
