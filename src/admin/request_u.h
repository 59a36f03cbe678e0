/*
 * Declares the print-request register dialog, a TModalForm. Its widgets and the dataset its grid
 * shows are public members that setupUi builds. Each button slot serves one push button, and the
 * private helpers load the rows, read the selected row and open the editor.
 */
#pragma once
// The register of print requests: every request, its editor and its printed form.
#include "core/date_edits.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QPushButton>
#include <QTabWidget>

class Trequest_f : public TModalForm {
    Q_OBJECT
public:
    explicit Trequest_f(QWidget* parent = nullptr);

    RegionalDateEdit* cxDateEdit1 = nullptr;
    RegionalDateEdit* cxDateEdit2 = nullptr;
    QPushButton* cxButton1 = nullptr; // search
    QTabWidget* cxPageControl1 = nullptr;
    QPushButton* cxButton2 = nullptr; // new request; hidden
    QPushButton* cxButton3 = nullptr; // edit
    QPushButton* cxButton4 = nullptr; // print
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton5 = nullptr; // close

    // Holds the rows the grid shows; search replaces its whole content, and currentText reads from
    // it.
    ClientDataSet zev_user_request_print_cds{nullptr, QStringLiteral("zev_user_request_print_cds")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* newHistoryTab();
    void search();
    QString currentText(const char* field);
    void openEditor(const QString& user, const QString& requestId);
};
