/*
 * Prepares the lottery capture screen tests. Scan sources come from image folders named in an
 * environment variable, and sheets are saved there as numbered PNGs. scanAndProcess drives the
 * screen's buttons over them. SetUp and TearDown pair each global change (SANE configuration, scan
 * folders, clock) with its undo, so one test's settings do not reach the next.
 */
#include "tests/capture/lottery_capture_fixture.h"

#include "platform/imaging/multi_page_view.h"
#include "platform/os/clock.h"
#include "platform/os/program_end.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/modal_screens.h"
#include "tests/capture/sane_test_config.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

void UseScanFolders(const QStringList& folders) {
    // Folders are joined with ':'. The reset follows so that the ScanSources singleton does not
    // keep sources found before the change.
    qputenv("QUORALIS_SCAN_FOLDERS", QFile::encodeName(folders.join(':')));
    ScanSources::instance().reset();
}

void SaveSheets(const QString& folder, const QList<QImage>& sheets) {
    QDir().mkpath(folder);
    for (int i = 0; i < sheets.size(); ++i)
        ASSERT_TRUE(
            sheets[i].save(QStringLiteral("%1/sheet%2.png").arg(folder).arg(i, 3, 10, QLatin1Char('0'))));
}

void Activate(Tscanner_loterry_f& screen) {
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
}

void LotteryCapture::SetUp() {
    // Zero devices means no SANE backend, so the image folder is the only source.
    UseSaneTestDevices(0);
    scans = TestHome() + QStringLiteral("/scans");
    QDir().mkpath(scans);
    UseScanFolders({scans});
    SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)); });
}

void LotteryCapture::TearDown() {
    qunsetenv("QUORALIS_SCAN_FOLDERS");
    ScanSources::instance().reset();
    qunsetenv("SANE_CONFIG_DIR");
    // Clears everything a test may have installed: the screen registry, the frozen clock and the
    // program-end handler.
    ClearScreenRegistry();
    SetClock({});
    SetProgramEndHandler({});
}

void LotteryCapture::scanAndProcess(Tscanner_loterry_f& screen, const QList<QImage>& sheets) {
    // The folder is emptied first, so sheets from an earlier call cannot add pages and break the
    // count check below.
    QDir(scans).removeRecursively();
    SaveSheets(scans, sheets);
    screen.cxButton3->click();
    screen.cxButton1->click();
    // If the page count is wrong, the ASSERT returns from the helper before cxButton4 is clicked,
    // so nothing is processed.
    ASSERT_EQ(screen.ImageEnMView1->pages().count(), sheets.size());
    screen.cxButton4->click();
}
