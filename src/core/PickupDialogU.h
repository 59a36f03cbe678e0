#pragma once
// The single-choice dialog: the caller fills the drop-down and takes its text on OK.
#include "core/modal_form.h"

#include <QComboBox>
#include <QPushButton>

class TPickupDialog : public TModalForm {
    Q_OBJECT
public:
    explicit TPickupDialog(QWidget* parent = nullptr);

    // Appends the items; the text stays what it was (empty until the operator chooses).
    void AddItems(const QStringList& items);

    QComboBox* dxPickEdit1 = nullptr; // its text is one of its items or empty
    QPushButton* Button1 = nullptr;   // OK, the default button
    QPushButton* Button2 = nullptr;   // closes the form

public slots:
    void Button1Click();
    void Button2Click();

private:
    void setupUi();
};

// The text chosen from the rows of the hospital-system statement (first column), or the empty text
// when the dialog is not closed with OK. An error of the statement reaches the caller.
QString ShowPickupList(const QString& statement);
