/*
 * The frameless login dialog. OK reads both edits under GuardHandler. The service code typed in
 * both opens the restore screen and leaves the dialog open, and anything else goes to CheckLogin.
 * An accepted login sets CurrentUserName, CurrentUserTypeId and CurrentUserTypeName, shows the
 * stored name in panel 3 of zev_menu_f and closes with mrOk. Every close passes through done,
 * which ends the program while CurrentUserName is still empty. cxButton1 opens the connection
 * settings screen.
 */
#include "core/loginu.h"

#include "core/Connecting_u.h"
#include "core/installation_settings.h"
#include "core/login_check.h"
#include "core/screen_centre.h"
#include "core/screen_names.h"
#include "core/zev_dsdmu.h"
#include "core/zev_menu_u.h"
#include "platform/ui/modal_screens.h"
#include "platform/ui/status_panels.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Override cursors stack, so each one is popped until none is left.
void resetCursor() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void endProgram() { QCoreApplication::exit(0); }

} // namespace

TloginF::TloginF(QWidget* parent) : TModalForm(parent, Qt::Dialog | Qt::FramelessWindowHint) { setupUi(); }

void TloginF::setupUi() {
    setObjectName(QStringLiteral("loginF"));
    setWindowTitle(QStringLiteral("Login"));
    resize(502, 145);
    auto* panel = new QWidget(this);
    // The white panel fills the whole dialog, because the outer layout has no margins.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);

    Label1 = named(new QLabel(QStringLiteral("User"), panel), "Label1");
    UserNameEdit = named(new QLineEdit(panel), "UserNameEdit");
    Label2 = named(new QLabel(QStringLiteral("Password"), panel), "Label2");
    PasswordEdit = named(new QLineEdit(panel), "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    OKButton = named(new QPushButton(QStringLiteral("OK"), panel), "OKButton");
    OKButton->setDefault(true);
    CancelButton = named(new QPushButton(QStringLiteral("Cancel"), panel), "CancelButton");
    cxButton1 = named(new QPushButton(panel), "cxButton1");
    cxButton1->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    cxButton1->setIconSize(QSize(64, 64));
    connect(OKButton, &QPushButton::clicked, this, &TloginF::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TloginF::CancelButtonClick);
    connect(cxButton1, &QPushButton::clicked, this, &TloginF::cxButton1Click);

    auto* grid = new QGridLayout(panel);
    // The icon button spans the three rows of column 0; the edits span columns 2 and 3.
    grid->addWidget(cxButton1, 0, 0, 3, 1);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(UserNameEdit, 0, 2, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(PasswordEdit, 1, 2, 1, 2);
    grid->addWidget(OKButton, 2, 2);
    grid->addWidget(CancelButton, 2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

void TloginF::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Centres only when the program shows the dialog, not when the window system shows it again.
    if (!event->spontaneous())
        CentreOnScreen(*this);
}

void TloginF::done(int result) {
    TModalForm::done(result);
    // Reached through CloseWith and reject alike, so any close without a login quits.
    if (CurrentUserName.isEmpty())
        endProgram();
}

void TloginF::OKButtonClick() {
    GuardHandler([this] {
        const QString userName = UserNameEdit->text();
        const QString password = PasswordEdit->text();
        const QString serviceCode = ServiceCode();
        // An empty service code turns this check off; both fields must match the code exactly.
        if (!serviceCode.isEmpty() && userName == serviceCode && password == serviceCode) {
            OpenScreen(ScreenName::DatabaseRestore, this);
            return;
        }
        login(userName, password);
    });
}

void TloginF::login(const QString& userName, const QString& password) {
    const LoginCheck check = CheckLogin(userName, password);
    if (check.result != LoginResult::Accepted) {
        // No message is shown here: the focus goes to the name for an unknown user, and to the
        // password otherwise.
        resetCursor();
        (check.result == LoginResult::UnknownUser ? UserNameEdit : PasswordEdit)->setFocus();
        return;
    }
    // Set before CloseWith, so that done does not end the program.
    CurrentUserName = userName;
    CurrentUserTypeId = check.userTypeId;
    // The panel shows the name as stored, while CurrentUserName keeps it as typed.
    if (zev_menu_f)
        zev_menu_f->StatusBar1->setPanelText(3, check.userName);
    CurrentUserTypeName = UserTypeName(CurrentUserTypeId);
    CloseWith(mrOk);
}

void TloginF::CancelButtonClick() {
    reject();
    // The program ends even when a user had logged in before.
    endProgram();
}

void TloginF::cxButton1Click() { OpenConnectionSettings(); }

void TloginF::OpenConnectionSettings() {
    GuardHandler([this] { OpenScreen(std::make_unique<TConnecting_F>(this)); });
}
