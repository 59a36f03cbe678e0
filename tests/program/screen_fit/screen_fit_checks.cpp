/*
 * Implements the screen-fit checks. Misfits walks the visible children of a top-level widget and
 * lists readable messages for those outside the window and those whose label, button, line edit or
 * spin box text is wider than the control. It also reports the window itself when it leaves its
 * screen. MainWindowOnScreen builds the main window and opens registered screens with it as
 * parent, so show() must come before open() and expectSizeLess(), which both use menu.
 * ExpectMaximised waits for a screen's state and frame to settle.
 */
#include "tests/program/screen_fit/screen_fit_checks.h"

#include "platform/ui/modal_screens.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Messages name a widget by class and object name, for example "QLabel ptname".
QString NameOf(const QWidget& w) {
    return QString::fromLatin1(w.metaObject()->className()) + " " + w.objectName();
}

// Global coordinates let a nested child be compared with its top-level window and with the screen.
QRect GlobalRect(const QWidget& w) { return {w.mapToGlobal(QPoint(0, 0)), w.size()}; }

// Inside an item view or scroll area's viewport a control may lie outside the visible part.
bool InsideAViewport(const QWidget& w, const QWidget& top) {
    for (const QWidget* p = w.parentWidget(); p && p != &top; p = p->parentWidget())
        if (p->objectName() == "qt_scrollarea_viewport")
            return true;
    return false;
}

// The width left for text is the style's contents rectangle, which loses the frame only when the
// edit has one, less the text margins and a further 4 pixels.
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

// The text the control shows that it clips, empty when it shows its text whole.
QString ClippedText(const QWidget& w) {
    // Word-wrapped labels are skipped because they break lines instead of clipping; other labels
    // and buttons clip when narrower than their size hint.
    if (const auto* label = qobject_cast<const QLabel*>(&w);
        label && !label->wordWrap() && !label->text().isEmpty() && label->width() < label->sizeHint().width())
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w);
        button && !button->text().isEmpty() && button->width() < button->sizeHint().width())
        return button->text();
    // The line edit inside a spin box is left to the spin box case below, which compares the box
    // against its minimum size hint.
    if (const auto* edit = qobject_cast<const QLineEdit*>(&w);
        edit && !qobject_cast<const QAbstractSpinBox*>(w.parentWidget()) &&
        edit->fontMetrics().horizontalAdvance(edit->text()) > LineEditTextRoom(*edit))
        return edit->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&w);
        spin && spin->width() < spin->minimumSizeHint().width())
        return spin->text();
    return {};
}

} // namespace

QStringList Misfits(const QWidget& top) {
    QStringList faults;
    const QRect screen = top.screen()->geometry();
    const QRect window = GlobalRect(top);
    if (!screen.contains(window))
        faults << "the window " + NameOf(top) + " leaves the screen";
    for (const QWidget* w : top.findChildren<QWidget*>()) {
        // Child windows are judged on their own, hidden controls show nothing, and controls in a
        // scrolled viewport may rightly lie outside the visible part.
        if (w->isWindow() || !w->isVisibleTo(&top) || InsideAViewport(*w, top))
            continue;
        const QString name = NameOf(*w);
        if (!window.contains(GlobalRect(*w)))
            faults << name + " leaves its window";
        if (const QString text = ClippedText(*w); !text.isEmpty())
            faults << name + " clips \"" + text + "\"";
    }
    return faults;
}

void MainWindowOnScreen::show() {
    menu = std::make_unique<Tzev_menu_f>();
    menu->showMaximized();
    // Stopped so that the timer cannot fire while the screens are checked.
    menu->LoginTimer->stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    // Maximising can finish after showMaximized returns, so the state is awaited before any size
    // is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->windowState().testFlag(Qt::WindowMaximized); }));
    QCoreApplication::processEvents();
    ASSERT_NE(menu->screen()->size(), QSize(800, 600)) << "the platform's default screen, not --screen's";
}

void MainWindowOnScreen::close() { menu.reset(); }

std::unique_ptr<QDialog> MainWindowOnScreen::open(QLatin1StringView name) {
    // An unregistered name gives null, which fails the expectation here and is returned for the
    // caller to assert on.
    auto screen = CreateScreen(name, menu.get());
    EXPECT_TRUE(screen) << name.data();
    if (!screen)
        return screen;
    screen->show();
    screen->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    QCoreApplication::processEvents();
    return screen;
}

void MainWindowOnScreen::expectSizeLess(const QWidget& screen, int narrower) const {
    // For example, with a main window of 1280x1024 and narrower 100, the screen must be 1180x961.
    EXPECT_EQ(screen.size(), menu->size() - QSize(narrower, 63));
    EXPECT_EQ(screen.pos(), QPoint(0, 0));
}

void ExpectMaximised(const QWidget& screen) {
    // The state and the frame are awaited separately; on failure the last frame seen is printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.windowState().testFlag(Qt::WindowMaximized); }));
    const auto frame = [&] { return screen.frameGeometry(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame() == screen.screen()->availableGeometry(); }))
        << "at " << frame().x() << "," << frame().y() << " " << frame().width() << "x" << frame().height();
}
