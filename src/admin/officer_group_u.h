#pragma once
// The map of provider types to viewer rights: the right given to officers of each type on import.
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QLabel>
#include <QPushButton>

class Tofficer_group_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tofficer_group_f(QWidget* parent = nullptr);

    QLabel* cxLabel1 = nullptr; // the header
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr; // save
    QPushButton* cxButton2 = nullptr; // close

    ClientDataSet ZEVViewer_status_cds{nullptr, QStringLiteral("ZEVViewer_status_cds")};
    ClientDataSet provider_type_cds{nullptr, QStringLiteral("provider_type_cds")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void setupGrid();
};
