/*
 * Shows a small modal form with a from date and a to date side by side, plus OK and Cancel
 * buttons. Each button ends the form with its own modal result through CloseWith. The form neither
 * reads nor checks the dates; the caller fills dxDateEdit1 and dxDateEdit2 before showing it and
 * reads them afterwards.
 */
#include "core/GetDateRangeInputU.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TGetDateRangeInputForm::TGetDateRangeInputForm(QWidget* parent)
    : TModalForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setupUi();
}

void TGetDateRangeInputForm::setupUi() {
    setObjectName(QStringLiteral("GetDateRangeInputForm"));
    setWindowTitle(QStringLiteral("Choose Date"));

    auto* header = new QLabel(QStringLiteral(" เลือกช่วงวันที่"), this);
    header->setObjectName(QStringLiteral("HeaderLabel"));
    auto* fromLabel = new QLabel(QStringLiteral("ช่วงวันที่"), this);
    fromLabel->setObjectName(QStringLiteral("Label1"));
    auto* toLabel = new QLabel(QStringLiteral("ถึง"), this);
    toLabel->setObjectName(QStringLiteral("Label2"));

    dxDateEdit1 = new RegionalDateEdit(this);
    dxDateEdit1->setObjectName(QStringLiteral("dxDateEdit1"));
    dxDateEdit2 = new RegionalDateEdit(this);
    dxDateEdit2->setObjectName(QStringLiteral("dxDateEdit2"));

    SeSkinButton1 = new QPushButton(QStringLiteral("ตกลง"), this);
    SeSkinButton1->setObjectName(QStringLiteral("SeSkinButton1"));
    // As the default button, OK is pressed by Enter.
    SeSkinButton1->setDefault(true);
    SeSkinButton2 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    SeSkinButton2->setObjectName(QStringLiteral("SeSkinButton2"));
    connect(SeSkinButton1, &QPushButton::clicked, this, &TGetDateRangeInputForm::SeSkinButton1Click);
    connect(SeSkinButton2, &QPushButton::clicked, this, &TGetDateRangeInputForm::SeSkinButton2Click);

    // One grid row holds, in order: a label, the from date, a label, the to date.
    auto* dates = new QGridLayout;
    dates->addWidget(fromLabel, 0, 0);
    dates->addWidget(dxDateEdit1, 0, 1);
    dates->addWidget(toLabel, 0, 2);
    dates->addWidget(dxDateEdit2, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SeSkinButton1);
    buttons->addWidget(SeSkinButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(dates);
    layout->addLayout(buttons);
}

void TGetDateRangeInputForm::SeSkinButton1Click() {
    CloseWith(mrOk);
}

void TGetDateRangeInputForm::SeSkinButton2Click() {
    CloseWith(mrCancel);
}
