/*
 * Opens the date range dialogs modally, preset to the 30 days that end on the program clock's
 * date. The chosen range is returned only when the dialog closes with OK.
 */
#include "core/recent_date_range.h"

#include "core/GetDateRangeInputU.h"
#include "core/GetDateTimeRangeInputU.h"
#include "platform/os/clock.h"
#include "platform/ui/modal_screens.h"

std::optional<std::pair<QDate, QDate>> ChooseRecentDateRange() {
    const QDate today = ClockNow().date();
    TGetDateRangeInputForm form;
    form.dxDateEdit1->setDate(today.addDays(-30));
    form.dxDateEdit2->setDate(today);
    // Any result other than mrOk, such as a cancel, returns nullopt and drops the edited dates.
    if (ExecModal(form) != mrOk)
        return std::nullopt;
    return std::pair(form.dxDateEdit1->date(), form.dxDateEdit2->date());
}

std::optional<std::pair<QDateTime, QDateTime>> ChooseRecentDateTimeRange() {
    const QDate today = ClockNow().date();
    TGetDateTimeRangeInputForm form;
    form.cxDateEdit1->setDate(today.addDays(-30));
    form.cxDateEdit2->setDate(today);
    if (ExecModal(form) != mrOk)
        return std::nullopt;
    // Only the dates were preset, so each time comes from whatever the form's time edit holds.
    return std::pair(QDateTime(form.cxDateEdit1->date(), form.cxTimeEdit1->time()),
                     QDateTime(form.cxDateEdit2->date(), form.cxTimeEdit2->time()));
}
