#pragma once
// The transfer tool: one patient's visits and HN documents found in the archive and copied to the
// replica server of the zev_sys_var settings.
#include "admin/hn_document_search.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Ttool_transfer_data_f : public TModalForm {
    Q_OBJECT
public:
    explicit Ttool_transfer_data_f(QWidget* parent = nullptr);

    QLabel* cxLabel1 = nullptr;
    QLineEdit* search_text = nullptr;
    QPushButton* cxButton2 = nullptr; // the patient search
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr; // the transfer
    QPushButton* Button2 = nullptr;   // closes the screen
    ClientDataSet zev_visit_opd_cds{nullptr, QStringLiteral("zev_visit_opd_cds")};

    // The last search.
    const HnDocumentSearch& LastSearch() const { return m_search; }

public slots:
    void search_textPropertiesChange();
    void cxButton2Click();
    void cxButton1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    // The space bar opens the patient search; true when the key is swallowed.
    bool search_textKeyUp(const QKeyEvent& key);
    // Copies the current list row; false when the replica could not be connected.
    bool transferRow();

    HnDocumentSearch m_search;
};
