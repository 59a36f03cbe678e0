/*
 * Presents a modal check list that the caller fills with AddItems and reads back with CheckedItems
 * after the form closes. The single button only calls close, so no modal result is set here. The
 * ticks outlive the close because the items stay in ListBox.
 */
#include "core/MultipleListQueryU.h"

#include "core/screen_centre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TMultipleListQueryForm::TMultipleListQueryForm(QWidget* parent) : TModalForm(parent) {
    setupUi();
}

void TMultipleListQueryForm::setupUi() {
    setObjectName(QStringLiteral("MultipleListQueryForm"));
    setWindowTitle(QStringLiteral("Multiple list"));

    auto* header = new QLabel(QStringLiteral(" เลือกรายการ"), this);
    header->setObjectName(QStringLiteral("HeaderLabel"));
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    cxButton1 = new QPushButton(QStringLiteral("ตกลง"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(cxButton1, &QPushButton::clicked, this, &TMultipleListQueryForm::cxButton1Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    // Stretch factor 1 gives the list all the spare height.
    layout->addWidget(ListBox, 1);
    layout->addLayout(buttons);
}

void TMultipleListQueryForm::AddItems(const QStringList& items) {
    for (const QString& text : items) {
        // Each text becomes its own row, duplicates included, checkable and starting unticked.
        auto* item = new QListWidgetItem(text, ListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TMultipleListQueryForm::CheckedItems() const {
    QStringList checked;
    // Scans the rows top to bottom, so two ticked copies of one text appear twice.
    for (int row = 0; row < ListBox->count(); ++row) {
        const QListWidgetItem* item = ListBox->item(row);
        if (item->checkState() == Qt::Checked)
            checked.append(item->text());
    }
    return checked;
}

void TMultipleListQueryForm::cxButton1Click() {
    close();
}

void TMultipleListQueryForm::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Centres the form after the base show handling, on every show.
    CentreOnScreen(*this);
}
