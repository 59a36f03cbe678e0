/*
 * Declares the discharge-range list form. Its widgets are public members created by setupUi.
 * visit_ipd_cds holds the rows of the last search and zev_ipd_category_cds holds the category
 * names the grid looks up.
 */
#pragma once
// The archive's inpatient document rows of a discharge-date range, with their count and a
// spreadsheet export.
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class DataGrid;

class Treport_ipd_f : public TModalForm {
    Q_OBJECT
public:
    explicit Treport_ipd_f(QWidget* parent = nullptr);

    // vstdate is the start and vstdate2 the end of the discharge range.
    QDateEdit* vstdate = nullptr;
    QDateEdit* vstdate2 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton2 = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QGroupBox* cxGroupBox1 = nullptr;
    QLabel* cxLabel2 = nullptr;

    ClientDataSet visit_ipd_cds{nullptr, QStringLiteral("visit_ipd_cds")};
    ClientDataSet zev_ipd_category_cds{nullptr, QStringLiteral("zev_ipd_category_cds")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton4Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* setupTopPanel();
    void setupGrid();
};
