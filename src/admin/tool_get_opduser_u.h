#pragma once
// The import of the hospital system's active officers as users: only login names the archive does
// not have yet become users, without a password and with the viewer right of their provider type.
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QLabel>
#include <QPushButton>

class Ttool_get_opduser_f : public TModalForm {
    Q_OBJECT
public:
    explicit Ttool_get_opduser_f(QWidget* parent = nullptr);

    QLabel* cxLabel1 = nullptr; // the header
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr; // imports the new users
    QPushButton* cxButton2 = nullptr; // closes
    QPushButton* cxButton3 = nullptr; // opens the provider-type map

    ClientDataSet zev_user_type_cds{nullptr, QStringLiteral("zev_user_type_cds")};
    ClientDataSet opduser_cds{nullptr, QStringLiteral("opduser_cds")};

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
    // Adds the officer of the current row when the archive has no user of that name; false when
    // the server refused it (its texts added to errors).
    bool importCurrentOfficer(QStringList& errors);
};

// The hospital system's active officers, with their provider types (outer joins).
QString ActiveOfficersSql();
