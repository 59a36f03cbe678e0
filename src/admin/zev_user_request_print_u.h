#pragma once
// The editor of one print request: its reason and the patients whose documents are to be printed,
// found by hospital number; saved in one transaction, printed on save when asked.
#include "core/data_routines.h"
#include "core/date_edits.h"
#include "core/modal_form.h"
#include "core/record_edits.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

class Tzev_user_request_print_f : public TModalForm {
    Q_OBJECT
    // The request to edit, empty for a new one; the requesting user. Set by the opener.
    Q_PROPERTY(QString fuser_request_print_id MEMBER fuser_request_print_id)
    Q_PROPERTY(QString flgn MEMBER flgn)
public:
    explicit Tzev_user_request_print_f(QWidget* parent = nullptr);

    QString fuser_request_print_id;
    QString flgn;

    RegionalDateEdit* request_date = nullptr;
    QPlainTextEdit* print_detail = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QLineEdit* hn_select = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr; // close
    QPushButton* cxButton2 = nullptr; // save
    QPushButton* cxButton3 = nullptr; // delete the request
    QCheckBox* cxCheckBox1 = nullptr; // print on save

    ClientDataSet zev_user_request_print_cds{nullptr, QStringLiteral("zev_user_request_print_cds")};
    ClientDataSet zev_user_request_print_detail_cds{nullptr,
                                                    QStringLiteral("zev_user_request_print_detail_cds")};

public slots:
    void FormShow();
    // Each change of the box: a document row for the patient with that hospital number.
    void hn_selectPropertiesChange();
    // Space in the box: the patient search writes the chosen hospital number into it.
    void hn_selectKeySpace();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    QWidget* newDocumentsTab();
    QHBoxLayout* newButtons();
    void beginRequest();
    void addDocument(const QString& hn);
    ParamValues requestKey() const { return {fuser_request_print_id}; }
    // Both datasets' changes in one transaction; a refusal shows the server's texts and gives false.
    bool applyChanges();

    RecordEdits m_requestEdits{zev_user_request_print_cds};
};
