/*
 * Declares a two-tab modal form whose widget members are public pointers that start as null,
 * alongside three client datasets held by value, each built with no parent and a fixed name. The
 * public slots take the form's user actions: ten button clicks, the search box change, the popup
 * item and the form's show. The private methods return the tabs, the button row and the group
 * boxes, and setupUi, setupGrid, loadSettings and openEditor are called from the form's own code.
 */
#pragma once
// The user register: the users with search, add, edit and history, and the settings tab with the
// replica server and the three switches kept in zev_sys_var.
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

class Tzev_user_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tzev_user_f(QWidget* parent = nullptr);

    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr; // "กำหนดผู้ใช้งาน"
    QLineEdit* search_txt = nullptr;
    QPushButton* cxButton7 = nullptr; // the officer import; hidden and disabled
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr; // add
    QPushButton* cxButton2 = nullptr; // edit
    QPushButton* cxButton3 = nullptr; // history
    QPushButton* cxButton4 = nullptr; // pending view requests; hidden
    QPushButton* cxButton5 = nullptr; // close
    QPushButton* cxButton6 = nullptr; // "Helps"
    QWidget* Panel_help = nullptr;
    QLabel* help_tip = nullptr;

    QWidget* cxTabSheet2 = nullptr; // "ตั้งค่าระบบ"
    QGroupBox* cxGroupBox1 = nullptr;
    QWidget* bypassDoctor_box = nullptr;
    QCheckBox* bypassDoctor = nullptr;
    QWidget* bypassSignature_box = nullptr;
    QCheckBox* bypassSignature = nullptr;
    QWidget* bypassLogin_box = nullptr;
    QCheckBox* bypassLogin = nullptr;
    QGroupBox* cxGroupBox2 = nullptr;
    QCheckBox* db_slave_active = nullptr;
    QLineEdit* ip_slave = nullptr;
    QLineEdit* database_slave = nullptr;
    QLineEdit* port_slave = nullptr;
    QLineEdit* username_slave = nullptr;
    QLineEdit* password_slave = nullptr;
    QPushButton* cxButton8 = nullptr; // saves the settings

    QMenu* PopupMenu1 = nullptr; // attached to no control
    QAction* N1 = nullptr;

    // Each dataset is a plain member, so it lives exactly as long as the form and needs no
    // deletion.
    ClientDataSet zev_user_type_cds{nullptr, QStringLiteral("zev_user_type_cds")};
    ClientDataSet zev_user_cds{nullptr, QStringLiteral("zev_user_cds")};
    ClientDataSet ZEVViewer_status_cds{nullptr, QStringLiteral("ZEVViewer_status_cds")};

public slots:
    void FormShow();
    void search_txtPropertiesChange();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();
    void cxButton7Click();
    void cxButton8Click();
    void N1Click();

protected:
    // Overrides the widget's show event, alongside the separate FormShow slot.
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* newUsersTab();
    void setupGrid();
    QWidget* newButtons(QWidget* parent);
    QWidget* newSettingsTab();
    // The checkbox pointer is taken by reference so that one builder can set whichever of the
    // three bypass members it is given.
    QWidget* newBypassBox(QWidget* parent, const char* name, const QString& caption, QCheckBox*& box);
    QGroupBox* newReplicaBox(QWidget* parent);
    void loadSettings();
    // Takes the user's id as an int.
    void openEditor(int userId);
};
