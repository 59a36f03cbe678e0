#pragma once
// The record screen of one ticket's stock cut: the customer, telephone, note and day of the
// ticket's zev_cut_loterry row, created on first opening.
#include "archive/cut_loterry_ticket.h"
#include "core/date_edits.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class Tzev_cut_loterry_edit_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tzev_cut_loterry_edit_f(QWidget* parent = nullptr);

    // The ticket, set by the opener before showing.
    QString floterry_number;
    QString finstallment;
    QString fset_no;
    QString fyear_2digit;
    QString fvisit_opd_id;

    QLabel* cxLabel1 = nullptr;
    QLineEdit* loterry_number = nullptr;
    QLabel* cxLabel2 = nullptr;
    QLineEdit* installment = nullptr;
    QLabel* cxLabel3 = nullptr;
    QLineEdit* set_no = nullptr;
    QLabel* cxLabel4 = nullptr;
    QLineEdit* year_2digit = nullptr;
    QLabel* cxLabel5 = nullptr;
    QLineEdit* customer_show = nullptr;
    QLabel* cxLabel6 = nullptr;
    QLineEdit* cxDBTextEdit2 = nullptr;
    QLabel* cxLabel7 = nullptr;
    QPlainTextEdit* cxDBMemo1 = nullptr;
    QLabel* cxLabel8 = nullptr;
    RegionalDateEdit* cut_date_show = nullptr;
    QPushButton* cxButton3 = nullptr; // deletes the cut
    QPushButton* cxButton1 = nullptr; // saves the cut
    QPushButton* cxButton2 = nullptr; // closes without saving

    ClientDataSet zev_cut_loterry_cds{nullptr, QStringLiteral("zev_cut_loterry_cds")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QLineEdit* addEdit(QGridLayout* grid, int row, QLabel*& label, const QString& caption,
                       const QString& name);
    QHBoxLayout* newButtons();
    void bindDataEdits();
    // The data edits show the fields of the current row.
    void showFields();
    // A data edit changed: the row goes into edit when it is not, and the field takes the value.
    void setField(const QString& field, const DbValue& value);
    void beginCut();
    LoterryTicket ticket() const;
    // Sends the changes; a refusal shows the server's texts and gives false.
    bool applyChanges();
};
