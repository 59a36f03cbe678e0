#pragma once
// The multiple-choice dialog: a check list that the caller fills and whose ticked items it reads,
// whatever the modal result.
#include "core/modal_form.h"

#include <QListWidget>
#include <QPushButton>

class TMultipleListQueryForm : public TModalForm {
    Q_OBJECT
public:
    explicit TMultipleListQueryForm(QWidget* parent = nullptr);

    // Appends unticked items.
    void AddItems(const QStringList& items);
    // The ticked items in list order.
    QStringList CheckedItems() const;

    QListWidget* ListBox = nullptr;
    QPushButton* cxButton1 = nullptr; // closes the form

public slots:
    void cxButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
};
