#pragma once
// The report list of the general documents: the archive store's templates of module "zev", printed
// through the archive store's print form, designed by an administrator in the archive designer.
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

class DataGrid;

class Tzev_custom_report_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tzev_custom_report_f(QWidget* parent = nullptr);

    QLabel* JvNavPanelHeader1 = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton2 = nullptr;

    ClientDataSet reporttemplate_cds{nullptr, QStringLiteral("reporttemplate_cds")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton3Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void setupGrid();
    QWidget* setupButtonPanel();
};
