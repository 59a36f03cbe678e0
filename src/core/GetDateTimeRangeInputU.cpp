/*
 * Builds a modal form for a start moment and an end moment, each shown as a date edit and a time
 * edit inside a titled group box, with OK and Cancel below. The buttons only end the form with
 * mrOk or mrCancel through CloseWith. The form neither joins each date with its time nor compares
 * start and end; callers read the four public edits.
 */
#include "core/GetDateTimeRangeInputU.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TGetDateTimeRangeInputForm::TGetDateTimeRangeInputForm(QWidget* parent) : TModalForm(parent) {
    setupUi();
}

void TGetDateTimeRangeInputForm::setupUi() {
    setObjectName(QStringLiteral("GetDateTimeRangeInputForm"));
    setWindowTitle(QStringLiteral("Choose datetime range"));

    cxDateEdit1 = new RegionalDateEdit(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxTimeEdit1 = new RegionalTimeEdit(this);
    cxTimeEdit1->setObjectName(QStringLiteral("cxTimeEdit1"));
    cxDateEdit2 = new RegionalDateEdit(this);
    cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
    cxTimeEdit2 = new RegionalTimeEdit(this);
    cxTimeEdit2->setObjectName(QStringLiteral("cxTimeEdit2"));

    cxButton1 = new QPushButton(QStringLiteral("ตกลง"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Enter presses OK.
    cxButton1->setDefault(true);
    cxButton2 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    connect(cxButton1, &QPushButton::clicked, this, &TGetDateTimeRangeInputForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TGetDateTimeRangeInputForm::cxButton2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    auto* layout = new QVBoxLayout(this);
    // Both groups come from newGroup, which moves the given edits into the group's grid.
    layout->addWidget(
        newGroup(QStringLiteral("cxGroupBox1"), QStringLiteral("วันที่เริ่มต้น"), cxDateEdit1, cxTimeEdit1));
    layout->addWidget(
        newGroup(QStringLiteral("cxGroupBox2"), QStringLiteral("วันที่สิ้นสุด"), cxDateEdit2, cxTimeEdit2));
    layout->addLayout(buttons);
    // SetFixedSize fixes the window at the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Puts the date edit and the time edit on one grid row with two fixed labels. Adding them to the
// grid makes the group their parent, which replaces the form set as parent in setupUi.
QWidget* TGetDateTimeRangeInputForm::newGroup(const QString& objectName, const QString& title,
                                              QWidget* dateEdit, QWidget* timeEdit) {
    auto* group = new QGroupBox(title, this);
    group->setObjectName(objectName);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("วันที่"), group), 0, 0);
    grid->addWidget(dateEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("เวลา"), group), 0, 2);
    grid->addWidget(timeEdit, 0, 3);
    return group;
}

void TGetDateTimeRangeInputForm::cxButton1Click() {
    CloseWith(mrOk);
}

void TGetDateTimeRangeInputForm::cxButton2Click() {
    CloseWith(mrCancel);
}
