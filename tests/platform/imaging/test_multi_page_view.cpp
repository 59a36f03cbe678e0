/*
 * Drives a shown MultiPageView holding six grey pages of widths 100 to 105 through synthetic
 * mouse, context-menu and resize events. The tests cover the default settings, selection on
 * mouse-up, dragging with its red insertion line, double-click reporting, centring, the popup menu
 * and the resized signal. Before each test the fixture shows the view and waits until it is
 * exposed, so thumbnail rectangles and grabs reflect a laid-out viewport. Page order is read back
 * through the widths, which are unique.
 */
#include "platform/imaging/multi_page_view.h"
#include "test_pages.h"

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MultiPageViewTest : public testing::Test {
protected:
    // The view is kept small, so later layouts of the six thumbnails need vertical scrolling.
    void SetUp() override {
        view.resize(400, 300);
        for (int i = 0; i < 6; ++i)
            view.pages().append(MakePage(QImage::Format_Grayscale8, 100 + i, 80));
        view.show();
        // An ASSERT failing in SetUp skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // thumbnailRect is in viewport coordinates, so this point is used directly as the position of
    // events sent to the viewport.
    QPoint centreOf(int index) { return view.thumbnailRect(index).center(); }
    std::vector<int> widths() {
        std::vector<int> w;
        for (int i = 0; i < view.pages().count(); ++i)
            w.push_back(view.pages().pageSize(i).width());
        return w;
    }

    MultiPageView view;
};

TEST_F(MultiPageViewTest, StartsWithTheScreensSettings) {
    EXPECT_EQ(view.thumbWidth(), 160);
    EXPECT_EQ(view.thumbHeight(), 150);
    EXPECT_EQ(view.horizBorder(), 4);
    EXPECT_EQ(view.vertBorder(), 4);
    EXPECT_EQ(view.gridWidth(), 1);
    EXPECT_EQ(view.selectionWidth(), 3);
    EXPECT_EQ(view.selectionColor(), QColor(0, 0, 128));
    EXPECT_TRUE(view.isFlat());
    EXPECT_TRUE(view.selectOnMouseUp());
    EXPECT_FALSE(view.showsText());
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(MultiPageViewTest, SelectsOnMouseUpAndAddsWithControl) {
    view.setThumbnailLayout({3, 100, 100});
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, centreOf(1));
    // selectOnMouseUp is on by default, so the press alone leaves no page current; -1 means none.
    EXPECT_EQ(view.pages().current(), -1) << "nothing changes on mouse-down";
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(view.pages().current(), 1);
    // With Control held, the click adds page 4 to the selection and also makes it the current
    // page.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(4));
    EXPECT_EQ(view.pages().selection(), (std::vector<int>{1, 4}));
    EXPECT_EQ(view.pages().current(), 4);
}

TEST_F(MultiPageViewTest, DraggingMovesTheSelectedPagesAndShowsTheRedLine) {
    view.setThumbnailLayout({3, 100, 100});
    view.pages().setSelection({0, 1});
    QSignalSpy dropped(&view, &MultiPageView::pagesDropped);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, centreOf(0));
    // The move carries LeftButton in its buttons but NoButton as its button, as a move with the
    // button held does. It is sent straight to the viewport, so no real cursor is needed.
    QMouseEvent move(QEvent::MouseMove, QPointF(centreOf(4)),
                     view.viewport()->mapToGlobal(QPointF(centreOf(4))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    ASSERT_TRUE(view.isDragging());
    // Index 4 means the drop goes in front of the page shown at index 4.
    EXPECT_EQ(view.dragInsertionIndex(), 4);

    const QRect target = view.thumbnailRect(4);
    const QImage shot = view.viewport()->grab().toImage();
    // The line lies on the top edge of the target thumbnail, inset by 10 px at each end.
    EXPECT_EQ(shot.pixelColor(target.left() + 50, target.top()), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(target.left() + 10, target.top()), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(target.left() + 5, target.top()), QColor(Qt::red))
        << "the line starts 10 px in";
    EXPECT_NE(shot.pixelColor(target.right() - 5, target.top()), QColor(Qt::red)) << "and ends 10 px short";

    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, centreOf(4));
    EXPECT_FALSE(view.isDragging());
    // Pages 100 and 101 move in front of 104: 102 and 103 close up in front of them and 104 and
    // 105 follow. The selection moves with the pages to indices 2 and 3.
    EXPECT_EQ(widths(), (std::vector<int>{102, 103, 100, 101, 104, 105}));
    EXPECT_EQ(view.pages().selection(), (std::vector<int>{2, 3}));
    ASSERT_EQ(dropped.count(), 1);
}

TEST_F(MultiPageViewTest, DoubleClickReportsThePageAndCentreScrolls) {
    // A single column stacks all six thumbnails, so page 3 lies below the 300 px viewport and
    // centring has to scroll.
    view.setThumbnailLayout({1, 300, 200});
    QSignalSpy doubleClicked(&view, &MultiPageView::doubleClicked);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centreOf(0));
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.at(0).at(0).toInt(), 0);

    view.centreOn(3);
    // The 2 px tolerance absorbs rounding in the scroll position.
    EXPECT_NEAR(view.thumbnailRect(3).center().y(), view.viewport()->height() / 2, 2);
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    // imageAt maps a viewport point back to a page index, so after the scroll the centre of page 3
    // must hit page 3.
    EXPECT_EQ(view.imageAt(view.thumbnailRect(3).center()), 3);
}

TEST_F(MultiPageViewTest, PopupMenuHookAndResizeSignal) {
    QMenu menu;
    menu.addAction("ลบหน้านี้");
    view.setPopupMenu(&menu);
    // The event sits at page 0's centre, and the view must pop up the menu given through
    // setPopupMenu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(0), view.viewport()->mapToGlobal(centreOf(0)));
    QApplication::sendEvent(view.viewport(), &event);
    EXPECT_TRUE(menu.isVisible());
    // The menu is closed here so that no visible popup affects the resize check that follows.
    menu.close();

    QSignalSpy resized(&view, &MultiPageView::resized);
    view.resize(500, 300);
    // The resize is delivered through the event loop, and the signal may come more than once,
    // hence the GE.
    QApplication::processEvents();
    EXPECT_GE(resized.count(), 1);
}

} // namespace
