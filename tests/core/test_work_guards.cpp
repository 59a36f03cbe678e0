/*
 * Tests ScreenBusy, a scoped guard that disables the widgets it is given, including their
 * children, and gives each control its earlier enabled state back when it is destroyed. Screen
 * builds a window with a panel of two buttons, one of them disabled beforehand, plus a Stop button
 * outside the panel and an unrelated widget. The tests check that excepted widgets stay usable,
 * that IsBusy holds for the screen of any widget held, that nested guards end independently, and
 * that restoreAs overrides the restored state.
 */
#include "core/work_guards.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A screen with a panel of two buttons, one disabled before the work, and a Stop beside the panel.
struct Screen {
    QWidget window;
    // The buttons and panel are owned through Qt parenting and deleted with window. other has no
    // parent and belongs to no screen.
    QWidget* panel = new QWidget(&window);
    QPushButton* scan = new QPushButton(panel);
    QPushButton* clear = new QPushButton(panel);
    QPushButton* stop = new QPushButton(&window);
    QWidget other;

    Screen() { clear->setEnabled(false); }
};

TEST(ScreenBusy, GivesEveryControlItsStateBackAndKeepsTheExceptedOnesUsable) {
    const struct {
        const char* name;
        bool withStop;
    } cases[] = {{"whole screen", false}, {"with a Stop", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        {
            const ScreenBusy busy({&s.window}, c.withStop ? QList<QWidget*>{s.stop} : QList<QWidget*>{});
            EXPECT_FALSE(s.scan->isEnabled());
            EXPECT_FALSE(s.clear->isEnabled());
            EXPECT_EQ(s.stop->isEnabled(), c.withStop);
            EXPECT_TRUE(ScreenBusy::IsBusy(s.window));
            EXPECT_FALSE(ScreenBusy::IsBusy(s.other));
        }
        EXPECT_TRUE(s.scan->isEnabled());
        EXPECT_FALSE(s.clear->isEnabled()) << "disabled before, so disabled after";
        EXPECT_TRUE(s.stop->isEnabled());
        EXPECT_TRUE(s.window.isEnabled());
        EXPECT_FALSE(ScreenBusy::IsBusy(s.window));
    }
}

TEST(ScreenBusy, IsBusyForTheScreenOfAnyPartHeld) {
    Screen s;
    {
        const ScreenBusy busy({s.panel});
        EXPECT_TRUE(ScreenBusy::IsBusy(s.window));
        EXPECT_TRUE(ScreenBusy::IsBusy(*s.scan));
        {
            // The inner guard holds an unrelated widget, and ending it leaves the outer guard in
            // force.
            const ScreenBusy inner(&s.other);
            EXPECT_TRUE(ScreenBusy::IsBusy(s.other));
        }
        EXPECT_FALSE(ScreenBusy::IsBusy(s.other));
        EXPECT_TRUE(ScreenBusy::IsBusy(s.window)) << "the outer guard still runs";
    }
    EXPECT_FALSE(ScreenBusy::IsBusy(s.window));
}

TEST(ScreenBusy, RestoreAsSetsTheEndState) {
    Screen s;
    {
        ScreenBusy busy({s.scan, s.clear});
        // The end state replaces the saved one: scan was enabled but ends disabled, and clear was
        // disabled but ends enabled.
        busy.restoreAs(s.scan, false);
        busy.restoreAs(s.clear, true);
    }
    EXPECT_FALSE(s.scan->isEnabled());
    EXPECT_TRUE(s.clear->isEnabled());
}

} // namespace
