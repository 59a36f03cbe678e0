#pragma once
// Base of the program's modal forms: closing a form by any means other than a result button gives
// Cancel (2), and a result button closes the form with its result (OK = 1, Cancel = 2).
#include "platform/ui/dialog_service.h"

#include <QDialog>

class TModalForm : public QDialog {
    Q_OBJECT
public:
    explicit TModalForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void reject() override;

protected:
    // Closes the form and sets its modal result.
    void CloseWith(ModalResult result);
};
