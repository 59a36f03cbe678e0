#pragma once
// The user editor: login name, password (kept as its digest), type, note and viewer right of one
// zev_user row; a new row when no user has the id.
#include "core/lookup_box.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class Tzev_user_edit_f : public TModalForm {
    Q_OBJECT
    // The user to edit, set by the opener before showing.
    Q_PROPERTY(int fuser_id MEMBER fuser_id)
public:
    explicit Tzev_user_edit_f(QWidget* parent = nullptr);

    int fuser_id = 0;

    QLineEdit* user_name = nullptr;
    QLineEdit* passweb = nullptr; // not bound: its digest goes into user_password
    LookupBox* user_type_id = nullptr;
    QPlainTextEdit* user_note = nullptr;
    QGroupBox* cxGroupBox1 = nullptr;          // "สิทธิการใช้งานใน"
    QGroupBox* zevviewer_status = nullptr;     // the radio group "ZEVViewer"
    QButtonGroup* zevviewer_buttons = nullptr; // ids 1..4
    QPushButton* cxButton3 = nullptr;          // delete
    QPushButton* cxButton1 = nullptr;          // save
    QPushButton* cxButton2 = nullptr;          // cancel

    ClientDataSet zev_user_type_cds{nullptr, QStringLiteral("zev_user_type_cds")};
    ClientDataSet zev_user_cds{nullptr, QStringLiteral("zev_user_cds")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QGroupBox* newRightsBox();
    QHBoxLayout* newButtons();
    void bindDataEdits();
    void setField(const QString& field, const DbValue& value);
    void showFields();
    void beginUser();
    QString userId() const { return QString::number(fuser_id); }
    // Puts the typed password's digest into the row; false (with the message) when it has none.
    bool takePassword();
};
