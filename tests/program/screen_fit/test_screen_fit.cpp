// The main window and the screens that need no database on a desktop of the size that --screen gives
// the offscreen platform: every visible control lies inside the screen and its window, and no text of
// a label, button or field is wider than the control that shows it.
#include "capture/register_screens.h"
#include "capture/scanner_loterry_u.h"
#include "capture/scanner_menu_ipd_u.h"
#include "capture/summary_loterry_u.h"
#include "core/screen_names.h"
#include "core/work_folders.h"
#include "core/zev_dsdmu.h"
#include "core/zev_menu_u.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/eliding_combo_box.h"
#include "platform/ui/modal_screens.h"
#include "platform/ui/status_panels.h"
#include "tests/platform/imaging/test_pages.h"
#include "tests/program/screen_fit/screen_fit_checks.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ScreenFit : public testing::Test {
protected:
    void SetUp() override {
        Dialogs().acceptMessages();
        RegisterCaptureScreens();
        mainWindow.show();
        menu = mainWindow.menu.get();
    }
    void TearDown() override {
        mainWindow.close();
        qunsetenv("QUORALIS_SCAN_FOLDERS");
        ScanSources::instance().reset();
        ClearScreenRegistry();
    }

    std::unique_ptr<QDialog> show(QLatin1StringView name) { return mainWindow.open(name); }
    void expectSizeLess(const QWidget& screen, int narrower) { mainWindow.expectSizeLess(screen, narrower); }

    MainWindowOnScreen mainWindow;
    Tzev_menu_f* menu = nullptr;
};

TEST_F(ScreenFit, MainWindowShowsItsStatusTextsWhole) {
    ComputerHostName = "ward7-ws042";
    ComputerHostAddress = "192.168.100.200";
    menu->StatusBar1->setPanelText(1, "10.0.0.5/zev_archive");
    menu->StatusBar1->setPanelText(3, "ผู้ดูแลระบบ ทดสอบ");
    menu->StatusBar1->setPanelText(5, ComputerHostName + " | " + ComputerHostAddress);
    QCoreApplication::processEvents();
    EXPECT_EQ(Misfits(*menu), QStringList());
}

// A long folder name as the scan source: the list shows it elided, the whole name as its tool tip.
TEST_F(ScreenFit, LotteryCapture) {
    const QString folder = TestHome() + "/scans/the folder of the sample ticket pages of the first run";
    QDir().mkpath(folder);
    qputenv("QUORALIS_SCAN_FOLDERS", QFile::encodeName(folder));
    ScanSources::instance().reset();
    const auto screen = show(ScreenName::LotteryCapture);
    ASSERT_TRUE(screen);
    auto& capture = dynamic_cast<Tscanner_loterry_f&>(*screen);
    expectSizeLess(capture, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.ComboBox1->count() == 1; }));
    EXPECT_EQ(capture.ComboBox1->toolTip(), folder);
    const auto* sources = dynamic_cast<ElidingComboBox*>(capture.ComboBox1);
    ASSERT_TRUE(sources);
    EXPECT_LE(sources->fontMetrics().horizontalAdvance(sources->shownText()), sources->width());
    EXPECT_EQ(Misfits(capture), QStringList());
}

TEST_F(ScreenFit, LotteryReviewShowsTheWholeTicketNumber) {
    QDir().mkpath(LotteryWorkFolder());
    WritePageFile(LotteryWorkFolder() + "69-01-05-123456.tif", MakePage(QImage::Format_Grayscale8, 300, 200));
    const auto screen = show(ScreenName::LotteryReview);
    ASSERT_TRUE(screen);
    auto& review = dynamic_cast<Tsummary_loterry_f&>(*screen);
    expectSizeLess(review, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return review.loterry_number->text() == "123456"; }));
    EXPECT_EQ(Misfits(review), QStringList());
}

TEST_F(ScreenFit, InpatientCapture) {
    const auto screen = show(ScreenName::IpdCapture);
    ASSERT_TRUE(screen);
    expectSizeLess(*screen, 200);
    EXPECT_EQ(Misfits(*screen), QStringList());
}

} // namespace
