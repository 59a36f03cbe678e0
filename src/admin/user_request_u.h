#pragma once
// The register of requests to view a document, written by the separate document viewer: the
// requests of a day, waiting or approved, and the approval of the current one.
#include "core/date_edits.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QCheckBox>
#include <QPushButton>

class Tuser_request_f : public TModalForm {
    Q_OBJECT
public:
    // Reads the requesting users' names from the hospital system; without that connection it
    // throws, and the register does not open.
    explicit Tuser_request_f(QWidget* parent = nullptr);

    RegionalDateEdit* date_request = nullptr;
    QCheckBox* cxCheckBox1 = nullptr; // ticked: waiting requests, else approved ones
    QPushButton* cxButton1 = nullptr; // search
    QPushButton* cxButton2 = nullptr; // close
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton3 = nullptr; // approve the current request

    ClientDataSet opduser_cds{nullptr, QStringLiteral("opduser_cds")};
    ClientDataSet zev_user_request_cds{nullptr, QStringLiteral("zev_user_request_cds")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void setupGrid();
    void search();
    void openApproval();
};
