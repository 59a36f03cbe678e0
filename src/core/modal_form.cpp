/*
 * reject and CloseWith both close through done, passing their modal result.
 */
#include "core/modal_form.h"

TModalForm::TModalForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TModalForm::reject() {
    done(mrCancel);
}

void TModalForm::CloseWith(ModalResult result) {
    done(result);
}
