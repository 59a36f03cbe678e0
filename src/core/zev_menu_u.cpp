/*
 * Builds the main window: a navigation bar filled from the kMainItems table, a grey workspace, and
 * a six-panel status bar with a progress bar. The window owns the data module, creating it in
 * FormCreate and deleting it in FormClose or the destructor. Work after showing is chained through
 * timers: FormShow starts LoginTimer, which opens the lottery capture screen. Timer1, restarted by
 * recheck, fills the status panels, applies the user type's menu visibility and starts Timer_start
 * for the schema check. Menu actions run inside GuardHandler, and closeEvent refuses to close
 * while a ScreenBusy guard holds the window or a part of it.
 */
#include "core/zev_menu_u.h"

#include "core/DebugSQLu.h"
#include "core/connection_settings_opener.h"
#include "core/connection_state.h"
#include "core/data_routines.h"
#include "core/menu_user_type.h"
#include "core/program_update.h"
#include "core/report_printing.h"
#include "core/schema_check_connection.h"
#include "core/screen_file_list.h"
#include "core/screen_names.h"
#include "core/script_host.h"
#include "core/work_folders.h"
#include "core/work_guards.h"
#include "core/zev_dsdmu.h"
#include "core/zev_dsdmu_helpers.h"
#include "platform/os/app_paths.h"
#include "platform/os/file_masks.h"
#include "platform/os/host_info.h"
#include "platform/os/keyboard_layout.h"
#include "platform/os/regional_settings.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"
#include "platform/ui/nav_bar.h"
#include "platform/ui/status_panels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>

#include <stdexcept>

// Set by the constructor and cleared by the destructor only while it still points to that window.
Tzev_menu_f* zev_menu_f = nullptr;

namespace {

const QString kSeparator = QStringLiteral("----------------------");

// Items of "เมนูหลัก" in their order. screen: the screen a click opens; empty where the item has
// its own handler or none.
struct MenuItem {
    const char* name;
    QString caption;
    bool visible;
    bool enabled;
    QLatin1StringView screen;
};

// Drives setupMenu and MainMenuScreens. An entry with a screen gets a click that opens it. The
// five items that setupMenu gives their own handlers all have an empty screen, so each click runs
// one action. visible and enabled are only starting states, because Timer1Timer later changes
// visibility by user type.
const MenuItem kMainItems[] = {
    {"dxNavBar1Item_import_opd", QStringLiteral("นำเข้า Scanner สลากกินแบ่ง"), true, true, {}},
    {"dxNavBar1Item_view_opd", QStringLiteral("แสดงข้อมูล สลากกินแบ่ง"), true, true, {}},
    {"dxNavBar1Item_stock", QStringLiteral("ตัดสต๊อก สลากกินแบ่ง"), false, true, ScreenName::LotteryStockCut},
    {"dxNavBar1Item_Refer", QStringLiteral("นำเข้าใบ Refer"), false, true, {}},
    {"dxNavBar1ItemWarfarin", QStringLiteral("นำเข้าใบ Warfarin"), false, true, {}},
    {"dxNavBar1Item_LAB", QStringLiteral("นำเข้าใบ LAB"), false, true, {}},
    {"dxNavBar1ItemUltrasound", QStringLiteral("นำเข้าใบ Ultrasound"), false, true, {}},
    {"dxNavBar1ItemDental", QStringLiteral("นำเข้าใบ ทันตกรรม"), false, true, {}},
    {"dxNavBar1Item19", QStringLiteral("นำเข้าใบ Endoscopy"), false, true, {}},
    {"dxNavBar1Item20", QStringLiteral("นำเข้าใบ Pathology"), false, true, {}},
    {"dxNavBar1Item_line", kSeparator, true, false, {}},
    {"dxNavBar1Item_import_ipd", QStringLiteral("นำเข้า Scanner IPD"), false, true, {}},
    {"dxNavBar1Item_view_ipd", QStringLiteral("แสดงข้อมูล IPD"), false, true, {}},
    {"dxNavBar1Item_line2", kSeparator, false, false, {}},
    {"dxNavBar1Item3", QStringLiteral("นำเข้า Scanner เอกสารทั่วไป"), false, false, ScreenName::OtherCapture},
    {"dxNavBar1Item5", QStringLiteral("แสดงข้อมูลเอกสารทั่วไป"), false, false, ScreenName::OtherViewer},
    {"dxNavBar1Item4", kSeparator, false, true, {}},
    {"dxNavBar1Item2", QStringLiteral("สำรองข้อมูล"), false, true, ScreenName::DatabaseBackup},
    {"dxNavBar1Item6", QStringLiteral("นำเข้าข้อมูล"), false, true, ScreenName::DatabaseRestore},
    {"dxNavBar1Item7", QStringLiteral("การตั้งค่า / กำหนดผู้ใช้งาน"), false, true, ScreenName::Users},
    {"dxNavBar1Item8", QStringLiteral("ชนิดเอกสาร "), false, false, ScreenName::Specialties},
    {"dxNavBar1Item9", QStringLiteral("ชนิดเอกสาร IPD"), false, true, ScreenName::IpdCategories},
    {"dxNavBar1Item10", QStringLiteral("ชนิดเอกสารทั่วไป"), false, true, ScreenName::OtherTypes},
    {"dxNavBar1Item11", QStringLiteral("หน่วยงาน"), false, true, ScreenName::Departments},
    {"dxNavBar1Item12", QStringLiteral("ชื่อย่อ เอกสาร"), false, true, ScreenName::ShortNames},
    {"dxNavBar1Item14", QStringLiteral("ทะเบียนเอกสาร Visit ปกปิด"), false, true, {}},
    {"dxNavBar1Item13", QStringLiteral("Change log การพัฒนา"), false, true, ScreenName::ChangeLog},
    {"dxNavBar1Item15", QStringLiteral("รายการรออนุมัติ"), false, true, ScreenName::UserRequests},
    {"dxNavBar1Item16", QStringLiteral("รายการขอปริ้น"), false, true, ScreenName::PrintRequests},
    {"dxNavBar1Item17", QStringLiteral("ประเภทร้านค้า/บริษัท"), false, true, ScreenName::StoreTypes},
    {"dxNavBar1Item18", QStringLiteral("ประเภทเงินงบ"), false, true, ScreenName::MoneyTypes},
};

// Widths of status panels 0 to 5. setupUi writes labels into 0, 2 and 4; Timer1Timer fills 1 with
// the archive connection text and 5 with host name and address.
const QList<int> kStatusPanelWidths = {70, 120, 40, 100, 100, 150};
const QColor kTeal(0, 128, 128);
const QColor kAppWorkspace(171, 171, 171);

void fillBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The menu and the status bar draw in the desktop's font, not in the form's.
QFont desktopFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF());
    return font;
}

// The login screen's connection-settings action; a login screen without one is a fault of the build.
ConnectionSettingsOpener& connectionSettingsOpener(QDialog& login) {
    auto* opener = dynamic_cast<ConnectionSettingsOpener*>(&login);
    if (!opener)
        throw std::logic_error(std::string(login.metaObject()->className()) +
                               " does not open the connection settings");
    return *opener;
}

} // namespace

// The result lists the five handler screens first, then the table's screens in table order; items
// without a screen add nothing.
QStringList MainMenuScreens() {
    // The screens of the items with handlers of their own, then those of the table.
    QStringList screens{ScreenName::LotteryCapture, ScreenName::LotteryReview, ScreenName::IpdCapture,
                        ScreenName::IpdViewer, ScreenName::ConfidentialVisits};
    for (const MenuItem& entry : kMainItems)
        if (!entry.screen.isEmpty())
            screens.append(entry.screen);
    return screens;
}

Tzev_menu_f::Tzev_menu_f(QWidget* parent)
    : QMainWindow(parent),
      m_scriptHost(std::make_unique<ScriptHost>(HospitalReportParameters(), dateselect1, dateselect2)) {
    zev_menu_f = this;
    InstallScriptHost(m_scriptHost.get());
    setupUi();
    FormCreate();
}

Tzev_menu_f::~Tzev_menu_f() {
    // m_dataModule is null after FormClose, so this delete then does nothing. Otherwise it frees
    // the module, whose destructor clears zev_dsdm.
    delete m_dataModule;
    if (zev_menu_f == this)
        zev_menu_f = nullptr;
}

void Tzev_menu_f::setupUi() {
    setObjectName(QStringLiteral("zev_menu_f"));
    setWindowTitle(QStringLiteral("Quoralis : Version"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    QFont font = this->font();
    font.setPixelSize(16);
    setFont(font);
    resize(1116, 708);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dxNavBar1 = new NavBar(central);
    dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
    dxNavBar1->setFixedWidth(225);
    dxNavBar1->setFont(desktopFont());
    fillBackground(dxNavBar1, kTeal);
    layout->addWidget(dxNavBar1);
    auto* workspace = new QWidget(central);
    fillBackground(workspace, kAppWorkspace);
    // Stretch 1 gives the workspace all the width left beyond the nav bar's fixed 225.
    layout->addWidget(workspace, 1);
    setCentralWidget(central);

    StatusBar1 = new StatusPanels(kStatusPanelWidths, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(desktopFont());
    StatusBar1->setPanelText(0, QStringLiteral("Host/DB"));
    StatusBar1->setPanelText(2, QStringLiteral("User :"));
    StatusBar1->setPanelText(4, QStringLiteral("ComputerName :"));
    setStatusBar(StatusBar1);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(114);
    StatusBar1->addPermanentWidget(ProgressBar1);

    setupMenu();
    setupTimers();
}

void Tzev_menu_f::setupMenu() {
    NavBarGroup* main =
        dxNavBar1->addGroup(QStringLiteral("dxNavBar1Group_import"), QStringLiteral("เมนูหลัก"));
    NavBarGroup* logout = dxNavBar1->addGroup(QStringLiteral("dxNavBar1Group1"), QStringLiteral("Logout"));
    NavBarGroup* exit = dxNavBar1->addGroup(QStringLiteral("dxNavBar1Group_exit"), QStringLiteral("exit"));
    // Group indices are 0 for the main menu, 1 for Logout (hidden) and 2 for exit;
    // dxNavBar1Group_previewClick and dxNavBar1Group_exportClick select 1 and 2 by these indices.
    logout->setVisible(false);
    for (const MenuItem& entry : kMainItems) {
        NavBarItem* item = main->addItem(QString::fromLatin1(entry.name), entry.caption);
        item->setVisible(entry.visible);
        item->setEnabled(entry.enabled);
        if (!entry.screen.isEmpty())
            connect(item, &NavBarItem::clicked, this,
                    [this, screen = QString(entry.screen)] { openMenuScreen(screen); });
    }
    NavBarItem* exitItem = exit->addItem(QStringLiteral("dxNavBar1Item_exit"), QStringLiteral("exit"));
    dxNavBar1->setActiveGroupIndex(0);

    // Looks an item up by its name from kMainItems, so the names passed below must match the table
    // exactly.
    const auto onClick = [this](const char* name, void (Tzev_menu_f::*handler)()) {
        connect(dxNavBar1->item(QString::fromLatin1(name)), &NavBarItem::clicked, this, handler);
    };
    onClick("dxNavBar1Item_import_opd", &Tzev_menu_f::dxNavBar1Item_import_opdClick);
    onClick("dxNavBar1Item_view_opd", &Tzev_menu_f::dxNavBar1Item_view_opdClick);
    onClick("dxNavBar1Item_import_ipd", &Tzev_menu_f::dxNavBar1Item_import_ipdClick);
    onClick("dxNavBar1Item_view_ipd", &Tzev_menu_f::dxNavBar1Item_view_ipdClick);
    onClick("dxNavBar1Item14", &Tzev_menu_f::dxNavBar1Item14Click);
    connect(exitItem, &NavBarItem::clicked, this, &Tzev_menu_f::dxNavBar1Item_exitClick);
    connect(main, &NavBarGroup::clicked, this, &Tzev_menu_f::dxNavBar1Group_importClick);
    connect(logout, &NavBarGroup::clicked, this, &Tzev_menu_f::Logout1Click);
    connect(exit, &NavBarGroup::clicked, this, &Tzev_menu_f::dxNavBar1Group_exitClick);
}

void Tzev_menu_f::setupTimers() {
    // Timers start stopped, and intervals are in milliseconds. Each handler except recheckTimer
    // stops its own timer, so the others fire once per start.
    const auto makeTimer = [this](const char* name, int interval) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        return timer;
    };
    LoginTimer = makeTimer("LoginTimer", 100);
    CloseTimer = makeTimer("CloseTimer", 50);
    recheck = makeTimer("recheck", 300);
    Timer1 = makeTimer("Timer1", 100);
    Timer_start = makeTimer("Timer_start", 100);
    Timer_close = makeTimer("Timer_close", 500);
    connect(LoginTimer, &QTimer::timeout, this, &Tzev_menu_f::LoginTimerTimer);
    connect(CloseTimer, &QTimer::timeout, this, &Tzev_menu_f::CloseTimerTimer);
    connect(recheck, &QTimer::timeout, this, &Tzev_menu_f::recheckTimer);
    connect(Timer1, &QTimer::timeout, this, &Tzev_menu_f::Timer1Timer);
    connect(Timer_start, &QTimer::timeout, this, &Tzev_menu_f::Timer_startTimer);
    connect(Timer_close, &QTimer::timeout, this, &Tzev_menu_f::Timer_closeTimer);
}

void Tzev_menu_f::FormCreate() {
    // Created here and published as zev_dsdm. The settings callback stores the backup folder that
    // Timer1Timer later checks.
    m_dataModule = new Tzev_dsdm();
    zev_dsdm = m_dataModule;
    m_dataModule->OnPatchBackupRead = [this](const QString& folder) { patchBackup = folder; };
    m_dataModule->OnMonitorTrace = ZSQLMonitorTrace;
    PrinterNamex = QPrinterInfo::availablePrinterNames();
    // Overrides the true that the module's DataModuleCreate has just set.
    ReplicationLogActive = false;
    JvAppIniFileStorage1 = std::make_unique<IniFile>(AppConfigFile(QStringLiteral("Quoralis.ini")));
}

void Tzev_menu_f::FormShow() {
    // The settings path is set only while the module exists; CheckConnection_zev reads that file
    // into zev_Connection.
    if (zev_dsdm)
        zev_dsdm->zev_ini_file = GetTempFolder() + QStringLiteral("ZEVDB-Loterry-Excel.ini");
    LoadKeyboardLayouts();
    SetKeyboardLanguage(QStringLiteral("ENGLISH"));
    const HostIdentity host = LookUpHost();
    ComputerHostName = host.name;
    ComputerHostAddress = host.address;
    setWindowTitle(QStringLiteral(" Quoralis : Version : ") + QString::number(QuoralisVersion));
    // After 100 ms LoginTimerTimer stops the timer and opens the lottery capture screen through
    // Logout1Click.
    LoginTimer->start();
}

void Tzev_menu_f::FormClose() {
    delete m_dataModule;
    m_dataModule = nullptr;
}

void Tzev_menu_f::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only shows not sent by the window system run FormShow, so a restore after minimising does
    // not repeat the login sequence.
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

void Tzev_menu_f::closeEvent(QCloseEvent* event) {
    // While a guard holds the window or a part of it, such as the nav bar during update_now's
    // download, the close is ignored and the window stays open.
    if (ScreenBusy::IsBusy(*this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // FormClose runs after the base handler; from then on DataModule() throws and IsHisConnected
    // returns false.
    GuardHandler([this] { FormClose(); });
    event->accept();
}

void Tzev_menu_f::openMenuScreen(const QString& className) {
    GuardHandler([&] { OpenScreen(className, this); });
}

void Tzev_menu_f::LoginTimerTimer() {
    LoginTimer->stop();
    Logout1Click();
}

void Tzev_menu_f::Logout1Click() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    dxNavBar1Item_import_opdClick();
}

// recheck is not stopped here, so while it runs Timer1 is restarted every 300 ms and Timer1Timer
// repeats its work.
void Tzev_menu_f::recheckTimer() { Timer1->start(); }

void Tzev_menu_f::Timer1Timer() {
    GuardHandler([this] {
        Timer1->stop();
        StatusBar1->setPanelText(1, ArchiveConnectionText());
        StatusBar1->setPanelText(5, ComputerHostName + QStringLiteral(" | ") + ComputerHostAddress);
        // An empty result means CurrentUserTypeId is not an integer, and that case is thrown as a
        // runtime_error. Named items that the bar lacks are skipped.
        const auto changes = UserTypeMenuVisibility(CurrentUserTypeId);
        if (!changes)
            throw std::runtime_error(InvalidIntegerMessage(CurrentUserTypeId).toStdString());
        for (const MenuItemVisibility& change : *changes)
            if (NavBarItem* item = dxNavBar1->item(change.item))
                item->setVisible(change.visible);
        // Timer_start is started before the backup check, so the schema check follows even when no
        // folder is set.
        Timer_start->start();
        // patchBackup stays empty until CheckConnection_zev reads a non-empty setting through
        // OnPatchBackupRead; until then the user is sent to the connection settings.
        if (!patchBackup.isEmpty())
            return;
        ShowMessage(QStringLiteral("ยังไม่ได้กำหนด โฟรเดอร์ Backup !"));
        // The login dialog's connection-settings button opens the connection settings screen.
        if (const auto login = CreateScreen(ScreenName::Login, this))
            connectionSettingsOpener(*login).OpenConnectionSettings();
    });
}

void Tzev_menu_f::Timer_startTimer() {
    Timer_start->stop();
    dxNavBar1->setActiveGroupIndex(0);
    GuardHandler([] {
        ConnectionSchemaDatabase archive(ArchiveConnection());
        RunSchemaCheck(archive, SetShortDateFormat);
    });
}

void Tzev_menu_f::Timer_closeTimer() {
    Timer_close->stop();
    close();
}

void Tzev_menu_f::CloseTimerTimer() {
    CloseTimer->stop();
    close();
}

void Tzev_menu_f::dxNavBar1Group_importClick() {
    dxNavBar1->groups().at(0)->setSmallImages(false);
    dxNavBar1->setActiveGroupIndex(0);
}

// Group 0 gets small images and index 1, the hidden Logout group, becomes active; index 2, the
// exit group, is handled the same way in dxNavBar1Group_exportClick.
void Tzev_menu_f::dxNavBar1Group_previewClick() {
    dxNavBar1->groups().at(0)->setSmallImages(true);
    dxNavBar1->setActiveGroupIndex(1);
}

void Tzev_menu_f::dxNavBar1Group_exportClick() {
    dxNavBar1->groups().at(0)->setSmallImages(true);
    dxNavBar1->setActiveGroupIndex(2);
}

// Both exit paths go through close(), so closeEvent's busy check applies to them.
void Tzev_menu_f::dxNavBar1Group_exitClick() { close(); }

void Tzev_menu_f::dxNavBar1Item_exitClick() { close(); }

void Tzev_menu_f::update_now() {
    GuardHandler([this] {
        if (MessageDlg(QStringLiteral("Please confirm Download New Version and install  ?"),
                       MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
            return;
        // The download reports its expected size and progress to ProgressBar1 through these
        // callbacks.
        HttpGetOptions progress;
        progress.workBegin = [this](qint64 expected) { IdHTTP1WorkBegin(expected); };
        progress.work = [this](qint64 count) { IdHTTP1Work(count); };
        const QString target = [&] {
            // The nav bar is disabled only for the download. The guard ends with this lambda,
            // before the install starts and the window closes, so it does not make closeEvent
            // refuse the close.
            const ScreenBusy busy(dxNavBar1);
            return DownloadVerifiedUpdate(ProgramUpdateAddress(), progress);
        }();
        // Pops every pushed override cursor, since one restore removes only the top entry of the
        // cursor stack.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        StartProgramUpdate(target);
        dxNavBar1Item_exitClick();
    });
}

void Tzev_menu_f::IdHTTP1WorkBegin(qint64 expected) {
    // Sizes above INT_MAX are clamped because QProgressBar takes an int: an expected size of
    // 3,000,000,000 gives a maximum of 2,147,483,647.
    ProgressBar1->setMaximum(int(qMin<qint64>(expected, INT_MAX)));
    ProgressBar1->setValue(0);
}

void Tzev_menu_f::IdHTTP1Work(qint64 count) { ProgressBar1->setValue(int(qMin<qint64>(count, INT_MAX))); }

void Tzev_menu_f::dxNavBar1Item_import_opdClick() { openMenuScreen(ScreenName::LotteryCapture); }

void Tzev_menu_f::dxNavBar1Item_view_opdClick() {
    GuardHandler([this] {
        const QString review = ScreenName::LotteryReview;
        if (!IsScreenRegistered(review))
            return;
        // Files matching *_old.tif in the lottery work folder are removed before the screen lists
        // its files.
        DeleteFilesByMask(LotteryWorkFolder() + QStringLiteral("*_old.tif"));
        auto screen = CreateScreen(review, this);
        if (!screen)
            return;
        // With an empty file list the message is shown and the created screen is not opened.
        if (FileListEntryCount(*screen) == 0) {
            ShowMessage(QStringLiteral("No Data !"));
            return;
        }
        OpenScreen(std::move(screen));
    });
}

void Tzev_menu_f::dxNavBar1Item_import_ipdClick() {
    // The IPD screens need MyConnection1 open; otherwise only this message is shown.
    if (!IsHisConnected()) {
        ShowMessage(QStringLiteral("Not Connected Vizor !"));
        return;
    }
    openMenuScreen(ScreenName::IpdCapture);
}

void Tzev_menu_f::dxNavBar1Item_view_ipdClick() {
    if (!IsHisConnected()) {
        ShowMessage(QStringLiteral("Not Connected Vizor !"));
        return;
    }
    openMenuScreen(ScreenName::IpdViewer);
}

void Tzev_menu_f::dxNavBar1Item14Click() {
    // A non-administrator gets the access-denied box from RequireAdministrator, and the screen is
    // not opened.
    if (!RequireAdministrator())
        return;
    openMenuScreen(ScreenName::ConfidentialVisits);
}
