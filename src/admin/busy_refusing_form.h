#pragma once
// A modal form that cannot be closed while a ScreenBusy guard holds it, so that no loop outlives it.
#include "core/modal_form.h"

class TBusyRefusingForm : public TModalForm {
    Q_OBJECT
public:
    using TModalForm::TModalForm;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
