#pragma once
// The date range dialog: the caller sets both dates, shows it and reads them on OK.
#include "core/date_edits.h"
#include "core/modal_form.h"

#include <QPushButton>

class TGetDateRangeInputForm : public TModalForm {
    Q_OBJECT
public:
    explicit TGetDateRangeInputForm(QWidget* parent = nullptr);

    RegionalDateEdit* dxDateEdit1 = nullptr; // from
    RegionalDateEdit* dxDateEdit2 = nullptr; // to
    QPushButton* SeSkinButton1 = nullptr;    // OK
    QPushButton* SeSkinButton2 = nullptr;    // Cancel

public slots:
    void SeSkinButton1Click();
    void SeSkinButton2Click();

private:
    void setupUi();
};
