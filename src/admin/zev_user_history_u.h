#pragma once
// A user's history: the recorded document views and actions, and the outpatient and inpatient
// documents the user filed, each by a date range, with export to a spreadsheet file.
#include "core/date_edits.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <array>

class Tzev_user_history_f : public TModalForm {
    Q_OBJECT
    // The user whose views the first tab shows, set by the opener; a search sets it to the picker's text.
    Q_PROPERTY(QString user_name MEMBER user_name)
public:
    explicit Tzev_user_history_f(QWidget* parent = nullptr);

    QString user_name;

    // One tab: its user picker, date range, buttons and grid.
    struct HistoryTab {
        QComboBox* picker = nullptr;
        RegionalDateEdit* from = nullptr;
        RegionalDateEdit* to = nullptr;
        QPushButton* search = nullptr;
        QPushButton* exportButton = nullptr;
        DataGrid* grid = nullptr;
        ClientDataSet* rows = nullptr;
    };

    QPushButton* cxButton1 = nullptr; // closes
    QTabWidget* cxPageControl1 = nullptr;
    std::array<HistoryTab, 3> tabs; // views, outpatient, inpatient

    ClientDataSet zev_user_cds{nullptr, QStringLiteral("zev_user_cds")};
    ClientDataSet zev_spclty_cds{nullptr, QStringLiteral("zev_spclty_cds")};
    ClientDataSet zev_ipd_category_cds{nullptr, QStringLiteral("zev_ipd_category_cds")};
    std::array<ClientDataSet, 3> history_cds;

public slots:
    void FormShow();
    // Searches the tab (0 views, 1 outpatient, 2 inpatient).
    void Search(int tab);
    // Exports the tab's grid to its file in the temporary folder and opens it.
    void Export(int tab);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* newTab(int tab);
    void setupColumns();
};
