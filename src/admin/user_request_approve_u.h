#pragma once
// Approves or refuses one view request and sets for how many days the document may be viewed.
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/ini_file.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

class FormStorage;

class Tuser_request_approve_f : public TModalForm {
    Q_OBJECT
    // The request, set by the opener before showing; the other values are shown.
    Q_PROPERTY(int fuser_request_id MEMBER fuser_request_id)
    Q_PROPERTY(QString fhn MEMBER fhn)
    Q_PROPERTY(QString fvn MEMBER fvn)
    Q_PROPERTY(QString fuser_id MEMBER fuser_id)
    Q_PROPERTY(QDateTime fdate MEMBER fdate)
public:
    explicit Tuser_request_approve_f(QWidget* parent = nullptr);
    ~Tuser_request_approve_f() override;

    int fuser_request_id = 0;
    QString fhn;
    QString fvn;
    QString fuser_id;
    QDateTime fdate;

    QLineEdit* hn_show = nullptr;
    QLineEdit* vn_show = nullptr;
    QLineEdit* user_show = nullptr;
    QSpinBox* day_limit_show = nullptr;
    QCheckBox* cxCheckBox1 = nullptr; // approve
    QCheckBox* cxCheckBox2 = nullptr; // refuse
    QCheckBox* cxCheckBox3 = nullptr; // remember the day limit
    QPushButton* cxButton1 = nullptr; // save
    QPushButton* cxButton2 = nullptr; // close
    FormStorage* JvFormStorage1 = nullptr;

    ClientDataSet zev_user_request_cds{nullptr, QStringLiteral("zev_user_request_cds")};
    // The row as the save reads it again, on zev_MyConnection.
    ClientDataSet MyQuery1{nullptr, QStringLiteral("MyQuery1")};

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void setupUi();
    void FormClose();

    std::unique_ptr<IniFile> m_programSettings; // "Quoralis.ini"
    std::unique_ptr<IniFile> m_settings;        // "user_request_approve_f.INI", from show to close
};
