/*
 * A modal box with a prompt, one line edit and OK and Cancel buttons, together with InputQuery,
 * which fills the edit, runs the box through ExecModal and hands back the text only on OK. OK
 * closes through CloseWith(mrOk). Cancel and the title-bar close button end in reject, which gives
 * mrCancel.
 */
#include "core/input_query_dialog.h"

#include "platform/ui/modal_screens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TInputQueryForm::TInputQueryForm(const QString& caption, const QString& prompt, QWidget* parent)
    : TModalForm(parent,
                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setupUi(caption, prompt);
}

void TInputQueryForm::setupUi(const QString& caption, const QString& prompt) {
    setObjectName(QStringLiteral("InputQueryForm"));
    setWindowTitle(caption);
    Prompt = new QLabel(prompt, this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    OKButton = new QPushButton(QStringLiteral("ตกลง"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Enter in the edit presses OK.
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("ยกเลิก"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &TInputQueryForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TInputQueryForm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(Edit);
    layout->addLayout(buttons);
}

void TInputQueryForm::OKButtonClick() { CloseWith(mrOk); }

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    TInputQueryForm form(caption, prompt);
    form.Edit->setText(value);
    // On any other result, value keeps what the caller passed.
    if (ExecModal(form) != mrOk)
        return false;
    value = form.Edit->text();
    return true;
}
