/*
 * Builds and runs the connection settings dialog. The constructor lays out the widgets, and
 * FormCreate then fills the fields from the data module's settings file when that file exists.
 * Each show centres the dialog and enables the schema button only while the archive connection is
 * up. The connect button pings the typed host, writes the typed values to the settings file and
 * asks the data module to check its connection, closing the dialog whether the check succeeds or
 * throws. F1, seen through event filters on the form and its children, reveals the hidden button
 * that runs the empty-schema script after a confirmation.
 */
#include "core/Connecting_u.h"

#include "core/installation_settings.h"
#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "core/screen_centre.h"
#include "core/zev_dsdmu.h"
#include "platform/os/app_paths.h"
#include "platform/os/ping_host.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kPingTimeoutMs = 200;

// Returns the same pointer it was given, so creation, naming and assignment fit in one expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* newHeader(QWidget* parent) {
    auto* header = named(new QLabel(QStringLiteral("Connection Setting"), parent), "JvNavPanelHeader2");
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSize(11);
    header->setFont(font);
    // The Window colour set below is painted only because auto-fill is on.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, QColor(0x1F, 0x4E, 0x79));
    palette.setColor(QPalette::WindowText, Qt::white);
    header->setPalette(palette);
    header->setContentsMargins(8, 6, 8, 6);
    return header;
}

} // namespace

QString DefaultPatchBackupFolder() { return GetTempFolder() + QStringLiteral("BACKUP"); }

TConnecting_F::TConnecting_F(QWidget* parent)
    : TModalForm(parent,
                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    // setupUi must run first, because FormCreate writes into the fields it creates.
    setupUi();
    FormCreate();
}

void TConnecting_F::setupUi() {
    setObjectName(QStringLiteral("Connecting_F"));
    setWindowTitle(QStringLiteral("Connection Setting"));
    JvNavPanelHeader2 = newHeader(this);

    cxButton1 = named(new QPushButton(QStringLiteral("เชื่อมต่อ"), this), "cxButton1");
    cxButton3 = named(new QPushButton(QStringLiteral("สร้างตารางเปล่า"), this), "cxButton3");
    cxButton2 = named(new QPushButton(QStringLiteral("Close"), this), "cxButton2");
    // The button stays hidden until F1 is pressed. FormShow resets its enabled state on each show.
    cxButton3->setEnabled(false);
    cxButton3->setVisible(false);
    connect(cxButton1, &QPushButton::clicked, this, &TConnecting_F::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TConnecting_F::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TConnecting_F::cxButton3Click);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addWidget(cxButton3);
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(JvNavPanelHeader2);
    layout->addWidget(setupFields());
    layout->addLayout(buttons);

    // The form sees every key first.
    installEventFilter(this);
    // Only widgets that exist at this point get the filter. A key that a child passes on to the
    // form can reach FormKeyDown twice; F1 only shows the button, so a repeat changes nothing.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QWidget* TConnecting_F::setupFields() {
    auto* fields = new QWidget(this);
    auto* grid = new QGridLayout(fields);
    // Each call puts a label and its box on a new row below the previous ones.
    const auto addRow = [&](QLabel*& label, const char* labelName, const QString& caption, QWidget* box) {
        label = named(new QLabel(caption, fields), labelName);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    };
    // These defaults stay when there is no settings file; FormCreate overwrites them otherwise.
    host = named(new QLineEdit(QStringLiteral("127.0.0.1"), fields), "host");
    db = named(new QLineEdit(QStringLiteral("zev_loterry"), fields), "db");
    user = named(new QLineEdit(QStringLiteral("zev"), fields), "user");
    password = named(new QLineEdit(fields), "password");
    password->setEchoMode(QLineEdit::Password);
    port = named(new QSpinBox(fields), "port");
    // The spin box covers the full TCP port range and defaults to 3306.
    port->setRange(0, 65535);
    port->setValue(3306);
    patchBACKUP = named(new QLineEdit(DefaultPatchBackupFolder(), fields), "patchBACKUP");
    QAction* browse =
        patchBACKUP->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, &TConnecting_F::choosePatchBackup);
    addRow(Label1, "Label1", QStringLiteral("HOST"), host);
    addRow(Label5, "Label5", QStringLiteral("DB"), db);
    addRow(Label6, "Label6", QStringLiteral("User"), user);
    addRow(Label7, "Label7", QStringLiteral("Pass"), password);
    addRow(Label2, "Label2", QStringLiteral("PORT"), port);
    addRow(Label8, "Label8", QStringLiteral("โฟรเดอร์ Backup"), patchBACKUP);
    return fields;
}

void TConnecting_F::FormCreate() {
    const QString file = zev_dsdm ? zev_dsdm->zev_ini_file : QString();
    // A null data module, an empty file name or a missing file each leave the defaults in place.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const SecurityValues values = ReadSecuritySettings(file, SettingsScreenLoadDefaults);
    password->setText(values.password);
    user->setText(values.userName);
    host->setText(values.dbServer);
    db->setText(values.dbName);
    port->setValue(values.dbPort);
    patchBACKUP->setText(values.patchBackup);
}

void TConnecting_F::FormShow() {
    CentreOnScreen(*this);
    cxButton3->setEnabled(zev_dsdm && zev_dsdm->zev_Connection->Connected());
}

void TConnecting_F::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Spontaneous shows come from the window system, so only shows made by the application
    // re-centre the dialog and refresh the button.
    if (!event->spontaneous())
        FormShow();
}

bool TConnecting_F::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        FormKeyDown(static_cast<const QKeyEvent&>(*event));
    // FormKeyDown consumes nothing; the base class decides whether the key goes on.
    return TModalForm::eventFilter(watched, event);
}

void TConnecting_F::FormKeyDown(const QKeyEvent& event) {
    // F1 only makes the button visible; its enabled state is still the one FormShow set.
    if (event.key() == Qt::Key_F1)
        cxButton3->setVisible(true);
}

void TConnecting_F::choosePatchBackup() {
    const QString folder = ChooseDirectory(this, Label8->text(), patchBACKUP->text());
    // An empty result, as from a cancelled chooser, leaves the field as it was.
    if (!folder.isEmpty())
        patchBACKUP->setText(folder);
}

SecurityValues TConnecting_F::typedValues() const {
    // The order must match SecurityValues: server, user name, database name, password, port,
    // backup folder. These are the same members that FormCreate reads back.
    return SecurityValues{host->text(),     user->text(),  db->text(),
                          password->text(), port->value(), patchBACKUP->text()};
}

void TConnecting_F::cxButton1Click() {
    GuardHandler([this] {
        // The typed host and port are pinged with a 200 ms timeout before anything is saved. An
        // unreachable server leaves the settings file untouched and the dialog open.
        if (!PingHost(host->text(), kPingTimeoutMs, quint16(port->value()))) {
            ShowMessage(QStringLiteral("Not Connect ZEVDB !.."));
            return;
        }
        Tzev_dsdm& module = DataModule();
        // The settings are written before the connection check, so new values stay in the file
        // even when the check fails.
        WriteSecuritySettings(module.zev_ini_file, typedValues());
        try {
            module.CheckConnection_zev();
        } catch (...) {
            // The dialog closes on failure too, and the exception is rethrown unchanged to
            // GuardHandler.
            close();
            throw;
        }
        close();
    });
}

void TConnecting_F::cxButton2Click() { close(); }

void TConnecting_F::cxButton3Click() {
    GuardHandler([this] {
        // Anything but OK returns without touching the database.
        if (MessageDlg(QStringLiteral("โปรดยืนยัน (หากมีข้อมูลอยู่จะถูกลบ)!"), MsgDlgType::Warning,
                       mbOK | mbCancel) != mrOk)
            return;
        const QString script = EmptySchemaScript(InitialAdminPasswordDigest());
        // The script runs on the data module's zev_MyConnection.
        ConnectionSchemaDatabase MyScript1(DataModule().zev_MyConnection);
        try {
            RunSqlScript(MyScript1, script);
        } catch (const SqlScriptError& e) {
            ShowMessage("มีฐานเดิมอยู่แล้ว ไม่สามารถ Execute ได้ !!!\r" + e.serverText());
            return;
        }
        ShowMessage(QStringLiteral("done.."));
    });
}
