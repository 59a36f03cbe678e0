/*
 * Builds a modal single-choice dialog and provides ShowPickupList, which runs a hospital-system
 * statement, loads the first column of its rows into a non-editable drop-down and returns the
 * chosen text. Because the drop-down cannot be typed into, the returned text is one of the loaded
 * items or empty. OK closes the form with mrOk through CloseWith. Cancel and the title-bar close
 * button only close it, so ExecModal reports something other than mrOk and the empty text comes
 * back.
 */
#include "core/PickupDialogU.h"

#include "core/data_routines.h"
#include "platform/ui/modal_screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TPickupDialog::TPickupDialog(QWidget* parent)
    : TModalForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setupUi();
}

void TPickupDialog::setupUi() {
    setObjectName(QStringLiteral("PickupDialog"));
    setWindowTitle(QStringLiteral("กรุณาเลือกรายการ"));

    auto* header = new QLabel(QStringLiteral(" เลือกรายการ"), this);
    header->setObjectName(QStringLiteral("HeaderLabel"));
    auto* label = new QLabel(QStringLiteral("เลือกรายการ"), this);
    label->setObjectName(QStringLiteral("Label1"));
    dxPickEdit1 = new QComboBox(this);
    dxPickEdit1->setObjectName(QStringLiteral("dxPickEdit1"));
    dxPickEdit1->setEditable(false);

    Button1 = new QPushButton(QStringLiteral("ตกลง"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Making Button1 the default and turning off auto-default on Button2 means Enter accepts the
    // choice rather than cancelling.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TPickupDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPickupDialog::Button2Click);

    auto* choice = new QHBoxLayout;
    choice->addWidget(label);
    choice->addWidget(dxPickEdit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(choice);
    layout->addLayout(buttons);
}

void TPickupDialog::AddItems(const QStringList& items) {
    // Adding items to an empty non-editable QComboBox makes the first item current. Restoring the
    // index saved here keeps the text empty until the operator picks. On a fresh dialog that index
    // is -1: addItems moves it to 0, and the restore puts it back to -1.
    const int current = dxPickEdit1->currentIndex();
    dxPickEdit1->addItems(items);
    dxPickEdit1->setCurrentIndex(current);
}

void TPickupDialog::Button1Click() { CloseWith(mrOk); }

void TPickupDialog::Button2Click() { close(); }

QString ShowPickupList(const QString& statement) {
    TPickupDialog dialog;
    // HisGetSqlStringList returns the shared list, which the next list call empties. AddItems
    // copies the strings into the combo box at once, so later reuse of that list does not affect
    // the dialog.
    dialog.AddItems(HisGetSqlStringList(statement));
    // The text is read after ExecModal returns, while the dialog still lives on this stack frame.
    return ExecModal(dialog) == mrOk ? dialog.dxPickEdit1->currentText() : QString();
}
