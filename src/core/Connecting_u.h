#pragma once
// The connection settings screen: edits section "SECURITY" of the settings file, checks that the
// server answers, saves and opens the archive connections; a hidden button creates the empty schema.
#include "core/modal_form.h"
#include "core/security_settings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TConnecting_F : public TModalForm {
    Q_OBJECT
public:
    explicit TConnecting_F(QWidget* parent = nullptr);

    QLabel* JvNavPanelHeader2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* host = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* db = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* user = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* password = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* port = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* patchBACKUP = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton2 = nullptr;

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    QWidget* setupFields();
    void FormCreate();
    void FormShow();
    void FormKeyDown(const QKeyEvent& event);
    void choosePatchBackup();
    SecurityValues typedValues() const;
};

// The backup folder that the screen offers without a settings file.
QString DefaultPatchBackupFolder();
