#pragma once
// The register of confidential visit marks over a visit-date range; a mark is changed through the
// visit dialog.
#include "core/latest_input_search.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"

#include <QDateEdit>
#include <QPushButton>

class DataGrid;

class Tzev_cover_sheet_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tzev_cover_sheet_f(QWidget* parent = nullptr);

    QDateEdit* vstdate1 = nullptr;
    QDateEdit* vstdate2 = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton2 = nullptr; // opens the selected visit's dialog
    QPushButton* cxButton1 = nullptr; // hidden, disabled, without handler
    QPushButton* cxButton5 = nullptr; // closes

    ClientDataSet zev_cover_sheet_cds{nullptr, QStringLiteral("zev_cover_sheet_cds")};
    ClientDataSet zev_spclty_cds{nullptr, QStringLiteral("zev_spclty_cds")};

public slots:
    void FormCreate();
    void FormShow();
    void vstdate1PropertiesChange();
    void vstdate2PropertiesChange();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void setupGrid();
    // The marks of the date range; runs through m_list.
    void listMarks();

    LatestInputSearch m_list{[this] { listMarks(); }};
};
