#pragma once
// The list form of a code list: the whole table in a grid, with add and edit through its edit form.
#include "admin/master_tables.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QPushButton>

class MasterListForm : public TModalForm {
    Q_OBJECT
public:
    MasterListForm(const MasterTable& table, QWidget* parent = nullptr);

    const MasterTable& Table() const { return m_table; }

    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr; // add
    QPushButton* cxButton2 = nullptr; // edit
    QPushButton* cxButton3 = nullptr; // close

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
    // Opens the edit form on the key (empty: a new row), then reloads.
    void openEditor(const QString& key);

    MasterTable m_table;
};
