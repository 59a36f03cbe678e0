#pragma once
// The standard input box: a caption, a prompt and one text box, OK and Cancel.
#include "core/modal_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TInputQueryForm : public TModalForm {
    Q_OBJECT
public:
    TInputQueryForm(const QString& caption, const QString& prompt, QWidget* parent = nullptr);

    QLabel* Prompt = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void OKButtonClick();

private:
    void setupUi(const QString& caption, const QString& prompt);
};

// Shows the box with value in its text box (through ExecModal); on OK value takes the typed text and
// the result is true.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
