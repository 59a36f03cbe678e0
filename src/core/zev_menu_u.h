#pragma once
// The main form: navigation menu, status bar and start timers.
#include "platform/ui/ini_file.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class NavBar;
class QProgressBar;
class QTimer;
class ScriptHost;
class StatusPanels;
class Tzev_dsdm;

// The program's version number, shown in the main form's caption.
inline constexpr int QuoralisVersion = 1640728;

class Tzev_menu_f : public QMainWindow {
    Q_OBJECT
public:
    explicit Tzev_menu_f(QWidget* parent = nullptr);
    ~Tzev_menu_f() override;

    NavBar* dxNavBar1 = nullptr;
    StatusPanels* StatusBar1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* LoginTimer = nullptr;
    QTimer* CloseTimer = nullptr;
    QTimer* recheck = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer_start = nullptr;
    QTimer* Timer_close = nullptr;
    // Remembered screen values, "Quoralis.ini" in the settings folder.
    std::unique_ptr<IniFile> JvAppIniFileStorage1;

    QDateTime dateselect1;
    QDateTime dateselect2;
    QStringList PrinterNamex;
    // Root folder of the backup copies of imported page files (setting "patchBackup").
    QString patchBackup;

public slots:
    void LoginTimerTimer();
    void Logout1Click();
    void recheckTimer();
    void Timer1Timer();
    // The archive schema check, once after login.
    void Timer_startTimer();
    void Timer_closeTimer();
    void CloseTimerTimer();
    void dxNavBar1Group_importClick();
    void dxNavBar1Group_previewClick();
    void dxNavBar1Group_exportClick();
    void dxNavBar1Group_exitClick();
    void dxNavBar1Item_exitClick();
    void dxNavBar1Item_import_opdClick();
    void dxNavBar1Item_view_opdClick();
    void dxNavBar1Item_import_ipdClick();
    void dxNavBar1Item_view_ipdClick();
    void dxNavBar1Item14Click();
    // Downloads, checks and starts the newer program file, then ends the program.
    void update_now();
    void IdHTTP1WorkBegin(qint64 expected);
    void IdHTTP1Work(qint64 count);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void setupMenu();
    void setupTimers();
    void FormCreate();
    void FormShow();
    void FormClose();
    void openMenuScreen(const QString& className);

    QPointer<Tzev_dsdm> m_dataModule;
    std::unique_ptr<ScriptHost> m_scriptHost;
};

// The one main form, set while it exists.
extern Tzev_menu_f* zev_menu_f;

// The class names of the screens that the entries of the main menu open.
QStringList MainMenuScreens();
