#pragma once
// The date-and-time range dialog: a start and an end, each a date and a time of day.
#include "core/date_edits.h"
#include "core/modal_form.h"

#include <QPushButton>

class TGetDateTimeRangeInputForm : public TModalForm {
    Q_OBJECT
public:
    explicit TGetDateTimeRangeInputForm(QWidget* parent = nullptr);

    RegionalDateEdit* cxDateEdit1 = nullptr; // start
    RegionalTimeEdit* cxTimeEdit1 = nullptr;
    RegionalDateEdit* cxDateEdit2 = nullptr; // end
    RegionalTimeEdit* cxTimeEdit2 = nullptr;
    QPushButton* cxButton1 = nullptr; // OK
    QPushButton* cxButton2 = nullptr; // Cancel

public slots:
    void cxButton1Click();
    void cxButton2Click();

private:
    void setupUi();
    QWidget* newGroup(const QString& objectName, const QString& title, QWidget* dateEdit, QWidget* timeEdit);
};
