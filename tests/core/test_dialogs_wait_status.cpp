/*
 * Checks the please-wait box that WaitStatusGuard shows for the length of a scope. The box must
 * already be painted when the guard's constructor returns, sit centred and on top, and be gone
 * once the scope ends, including by an exception. PaintCounter watches every event in the
 * application through an event filter, and waitBoxes finds the boxes among the top-level widgets.
 */
#include "core/WaitStatusU.h"
#include "core/busy_animation.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts the paint events that reach a please-wait box.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<TWaitStatusForm*>(watched))
            ++paints;
        // Returns false so every event still reaches its widget; the filter only counts.
        return false;
    }
};

QList<TWaitStatusForm*> waitBoxes() {
    QList<TWaitStatusForm*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<TWaitStatusForm*>(w))
            boxes.append(box);
    return boxes;
}

} // namespace

TEST(WaitStatus, IsShownAndPaintedBeforeTheWorkAndGoneAfterIt) {
    PaintCounter counter;
    {
        WaitStatusGuard wait;
        // Paints counted by now mean the guard forced a paint before any work inside the scope
        // starts.
        EXPECT_GT(counter.paints, 0);
        TWaitStatusForm& box = wait.form();
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.size(), QSize(197, 77));
        EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(box.geometry().center(), box.screen()->availableGeometry().center());
        EXPECT_EQ(box.Label1->text(), "Loading....");
        EXPECT_EQ(box.Animate1->size(), QSize(60, 60));
        EXPECT_EQ(waitBoxes().size(), 1);
    }
    EXPECT_TRUE(waitBoxes().isEmpty());
}

TEST(WaitStatus, ClosesWhenAnErrorLeavesTheWork) {
    try {
        WaitStatusGuard wait;
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
        EXPECT_TRUE(waitBoxes().isEmpty());
    }
}

TEST(WaitStatus, AnimationPlaysFromTheStartEachTimeItShows) {
    TWaitStatusForm box;
    box.show();
    auto* animation = static_cast<BusyAnimation*>(box.Animate1);
    EXPECT_EQ(animation->frame(), 0);
    // Waits up to 2000 ms for frame 2. Hiding and then showing the box again must reset the
    // animation to frame 0.
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation->frame() >= 2; }, 2000));
    box.hide();
    box.show();
    EXPECT_EQ(animation->frame(), 0);
}
