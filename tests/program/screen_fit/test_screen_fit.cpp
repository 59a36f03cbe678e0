// The main window and the capture and review screens on a desktop of the size that --screen gives the
// offscreen platform: every visible control lies inside the screen and its window, and no text of a
// label, button or field is wider than the control that shows it.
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
#include "tests/support/dialog_recorder.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString NameOf(const QWidget& w) {
    return QString::fromLatin1(w.metaObject()->className()) + " " + w.objectName();
}

QRect GlobalRect(const QWidget& w) { return {w.mapToGlobal(QPoint(0, 0)), w.size()}; }

// Inside an item view or scroll area's viewport a control may lie outside the visible part.
bool InsideAViewport(const QWidget& w, const QWidget& top) {
    for (const QWidget* p = w.parentWidget(); p && p != &top; p = p->parentWidget())
        if (p->objectName() == "qt_scrollarea_viewport")
            return true;
    return false;
}

int LineEditTextRoom(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins text = edit.textMargins();
    return contents.width() - text.left() - text.right() - 4;
}

// What does not fit: a control outside the screen or its window, or a text wider than its control.
QStringList Misfits(const QWidget& top) {
    QStringList faults;
    const QRect screen = top.screen()->geometry();
    const QRect window = GlobalRect(top);
    if (!screen.contains(window))
        faults << "the window " + NameOf(top) + " leaves the screen";
    for (const QWidget* w : top.findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(&top) || InsideAViewport(*w, top))
            continue;
        const QString name = NameOf(*w);
        if (!window.contains(GlobalRect(*w)))
            faults << name + " leaves its window";
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap() &&
                                                                !label->text().isEmpty() &&
                                                                label->width() < label->sizeHint().width())
            faults << name + " clips \"" + label->text() + "\"";
        if (const auto* button = qobject_cast<const QAbstractButton*>(w);
            button && !button->text().isEmpty() && button->width() < button->sizeHint().width())
            faults << name + " clips \"" + button->text() + "\"";
        if (const auto* edit = qobject_cast<const QLineEdit*>(w);
            edit && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) &&
            edit->fontMetrics().horizontalAdvance(edit->text()) > LineEditTextRoom(*edit))
            faults << name + " clips \"" + edit->text() + "\"";
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w);
            spin && spin->width() < spin->minimumSizeHint().width())
            faults << name + " clips \"" + spin->text() + "\"";
    }
    return faults;
}

// The main window as the program shows it, maximised, its start timer stopped.
class ScreenFit : public testing::Test {
protected:
    void SetUp() override {
        Dialogs().acceptMessages();
        RegisterCaptureScreens();
        menu = std::make_unique<Tzev_menu_f>();
        menu->showMaximized();
        menu->LoginTimer->stop();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->windowState().testFlag(Qt::WindowMaximized); }));
        QCoreApplication::processEvents();
        ASSERT_NE(menu->screen()->size(), QSize(800, 600)) << "the platform's default screen, not --screen's";
    }
    void TearDown() override {
        menu.reset();
        qunsetenv("QUORALIS_SCAN_FOLDERS");
        ScanSources::instance().reset();
        ClearScreenRegistry();
    }

    // The screen opened from the main window and shown.
    std::unique_ptr<QDialog> show(QLatin1StringView name) {
        auto screen = CreateScreen(name, menu.get());
        EXPECT_TRUE(screen);
        if (!screen)
            return screen;
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        QCoreApplication::processEvents();
        return screen;
    }

    // The size the capture and review screens take: the main window's client area less these.
    void expectSizeLess(const QWidget& screen, int narrower) {
        EXPECT_EQ(screen.size(), menu->size() - QSize(narrower, 63));
        EXPECT_EQ(screen.pos(), QPoint(0, 0));
    }

    std::unique_ptr<Tzev_menu_f> menu;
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
