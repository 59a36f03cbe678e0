/*
 * Refuses reject and close events while ScreenBusy reports this form busy; otherwise TModalForm
 * handles them.
 */
#include "admin/busy_refusing_form.h"

#include "core/work_guards.h"

#include <QCloseEvent>

void TBusyRefusingForm::reject() {
    if (!ScreenBusy::IsBusy(*this))
        TModalForm::reject();
}

void TBusyRefusingForm::closeEvent(QCloseEvent* event) {
    if (ScreenBusy::IsBusy(*this))
        event->ignore();
    else
        TModalForm::closeEvent(event);
}
