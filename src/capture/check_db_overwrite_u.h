#pragma once
// The question of the inpatient import when the admission and category are already stored: replace the
// stored pages, add the new pages to them, or cancel.
#include "core/modal_form.h"
#include "platform/db/query.h"

#include <QLabel>
#include <QPushButton>

class Tcheck_db_overwrite_f : public TModalForm {
    Q_OBJECT
public:
    // The modal results of the three outcomes; closing the dialog in any other way is Cancel.
    static constexpr int OverwriteResult = mrYes;
    static constexpr int MergeResult = mrAll;
    static constexpr int CancelResult = mrCancel;

    explicit Tcheck_db_overwrite_f(QWidget* parent = nullptr);

    QLabel* ptname = nullptr;
    QPushButton* cxButton1 = nullptr; // overwrite
    QPushButton* cxButton2 = nullptr; // merge; disabled
    QPushButton* cxButton3 = nullptr; // shows a stored document
    QPushButton* cxButton4 = nullptr; // cancel
    Query MyQuery_zev;

    QString fpname;
    QString ffname;
    QString flname;
    // The stored document that the view button shows; no opener sets them.
    QString fx_loterry_number;
    QString fx_installment;
    QString fx_set_no;
    QString fvn_year;
    QString fvn_month;

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void showStoredDocument();
};
