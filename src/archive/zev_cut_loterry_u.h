#pragma once
// The lottery stock cut: a ticket scanned with the barcode gun opens its cut record; the cuts of a
// chosen day are listed and reopened by double click.
#include "core/date_edits.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class Tzev_cut_loterry_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tzev_cut_loterry_f(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* cxLabel1 = nullptr;
    QLineEdit* loterry_number_is = nullptr; // the barcode gun types here
    QPushButton* cxButton2 = nullptr;       // lists the cuts of date_now
    RegionalDateEdit* date_now = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr; // closes the screen
    QTimer* Timer1 = nullptr;         // the lookup, 500 ms after the first change of the gun text

    ClientDataSet zev_cut_loterry_cds{nullptr, QStringLiteral("zev_cut_loterry_cds")};
    ClientDataSet zev_visit_loterry_cds{nullptr, QStringLiteral("zev_visit_loterry_cds")};

public slots:
    void FormShow();
    void loterry_number_isPropertiesChange();
    void Timer1Timer();
    void cxButton2Click();
    void cxGrid1DBTableView1DblClick();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* newScanPanel();
    void setupGrid();
    // Opens the record screen of the ticket at the current row of the dataset.
    void openRecord(ClientDataSet& ticketRows);
};
