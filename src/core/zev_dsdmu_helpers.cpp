/*
 * Access checks on the logged-in user's type: only type "1" passes, and RequireAdministrator shows
 * the refusal itself.
 */
#include "core/zev_dsdmu_helpers.h"

#include "core/zev_dsdmu.h"
#include "platform/ui/dialog_service.h"

void ShowAccessDenied() {
    MessageDlg(QStringLiteral("Access denied\r") + CurrentUserTypeName, MsgDlgType::Error, mbOK);
}

bool IsAdministrator() { return CurrentUserTypeId == QLatin1String("1"); }

bool RequireAdministrator() {
    if (IsAdministrator())
        return true;
    ShowAccessDenied();
    return false;
}
