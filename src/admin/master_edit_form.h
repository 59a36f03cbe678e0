#pragma once
// The edit form of one row of a code list: its key and name; a new row when the key is empty or
// no row has it.
#include "admin/master_tables.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class MasterEditForm : public TModalForm {
    Q_OBJECT
public:
    // Declares the table's key field (fspclty, fother_type, ...), which the opener sets to the key
    // of the row to edit; empty for a new row.
    MasterEditForm(const MasterTable& table, QWidget* parent = nullptr);

    QString Key() const;

    QLabel* cxLabel1 = nullptr;
    QLineEdit* cxDBTextEdit1 = nullptr; // the key
    QLabel* cxLabel3 = nullptr;         // the key limit's hint
    QLabel* cxLabel2 = nullptr;
    QLineEdit* cxDBTextEdit2 = nullptr; // the name
    QPushButton* cxButton3 = nullptr;   // delete
    QPushButton* cxButton1 = nullptr;   // save
    QPushButton* cxButton2 = nullptr;   // cancel

    ClientDataSet cds{nullptr, QStringLiteral("cds")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void setField(const QString& field, const QString& text);
    void showFields();

    MasterTable m_table;
};
