#pragma once
// The login dialog: checks a user name and password against zev_user of the archive and sets the
// user values; closing it without a login ends the program.
#include "core/connection_settings_opener.h"
#include "core/modal_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TloginF : public TModalForm, public ConnectionSettingsOpener {
    Q_OBJECT
public:
    explicit TloginF(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* UserNameEdit = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* cxButton1 = nullptr;

    void done(int result) override;
    // The connection-settings button's action, also run by the main form's start chain.
    void OpenConnectionSettings() override;

public slots:
    void OKButtonClick();
    void CancelButtonClick();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void login(const QString& userName, const QString& password);
};
