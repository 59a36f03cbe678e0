/*
 * Builds the change-log window: a top panel with a close button, and one tab whose scroll area
 * stacks one read-only group per kVersions entry, in table order. Each group is titled with the
 * entry's version line and shows its notes in a pale memo. Entries marked not visible are still
 * built but hidden. Every time the form is shown, FormShow switches to the change-log tab.
 */
#include "core/change_log_u.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One change-log entry: the group title, the notes text, and whether the group is shown.
struct VersionNotes {
    const char* version;
    const char* notes;
    bool visible;
};

const VersionNotes kVersions[] = {
    {"Quoralis : Version : 1.64.05.24", "- ระบบอ่าน Qrcode \n- ระบบนำเข้า สลากกินแบ่ง\n- ระบบแสดงภาพ สลากกินแบ่ง",
     true},
    {"Quoralis : Version : 1.61.05.12", "- ", false},
    {"Quoralis : Version : 1.61.01.10", "- ", false},
    {"Quoralis : Version : 1.61.06.02", "- ", false},
};

const QColor kMemoColour(0xCC, 0xFF, 0xCC);

} // namespace

Tchange_log_f::Tchange_log_f(QWidget* parent)
    : TModalForm(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                             Qt::WindowCloseButtonHint) {
    setupUi();
}

void Tchange_log_f::setupUi() {
    setObjectName(QStringLiteral("change_log_f"));
    setWindowTitle(QStringLiteral("Change log ประวัติการพัฒนา"));
    resize(640, 480);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    cxButton1 = new QPushButton(QStringLiteral("ปิดหน้าจอ"), top);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(cxButton1, &QPushButton::clicked, this, &Tchange_log_f::cxButton1Click);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(cxButton1);
    topLayout->addStretch();

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // Created without a parent; addTab later reparents it into the tab widget.
    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    auto* scrollBox = new QScrollArea(cxTabSheet1);
    scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    // With a resizable widget, the scroll area stretches the group column to the visible width, so
    // groups follow the window's size.
    scrollBox->setWidgetResizable(true);
    // The groups widget has no parent until setWidget hands it to the scroll area, which then owns
    // it.
    auto* groups = new QWidget;
    auto* groupsLayout = new QVBoxLayout(groups);
    // Numbering starts at 1 and gives every group and memo a distinct object name; the second
    // entry gets cxGroupBox2 and cxMemo2.
    int number = 0;
    for (const VersionNotes& v : kVersions)
        groupsLayout->addWidget(
            newVersionGroup(++number, QString::fromUtf8(v.version), QString::fromUtf8(v.notes), v.visible));
    // The stretch after the groups keeps them packed at the top when they need less height than
    // the page offers.
    groupsLayout->addStretch();
    scrollBox->setWidget(groups);
    auto* sheetLayout = new QVBoxLayout(cxTabSheet1);
    sheetLayout->addWidget(scrollBox);
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("ประวัติการพัฒนา"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(cxPageControl1, 1);
}

QWidget* Tchange_log_f::newVersionGroup(int number, const QString& version, const QString& notes,
                                        bool visible) {
    // The group has no parent here; addWidget in setupUi reparents it into the groups widget.
    auto* group = new QGroupBox(version);
    group->setObjectName(QStringLiteral("cxGroupBox%1").arg(number));
    auto* memo = new QPlainTextEdit(notes, group);
    memo->setObjectName(QStringLiteral("cxMemo%1").arg(number));
    memo->setReadOnly(true);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, kMemoColour);
    memo->setPalette(palette);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(memo);
    // A hidden group takes no space in the column.
    group->setVisible(visible);
    return group;
}

void Tchange_log_f::cxButton1Click() {
    close();
}

void Tchange_log_f::FormShow() {
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void Tchange_log_f::showEvent(QShowEvent* event) {
    // The base class handles the event first; the tab is then selected on every show, not only the
    // first.
    TModalForm::showEvent(event);
    FormShow();
}
