/*
 * Checks PdfView, the scrolling widget that shows a PDF's pages, and PdfViewLayout, which places
 * those pages on its canvas. The fixture shows an 800 x 600 view of four pages, each marked black
 * at its top left. Tests trigger actions and send mouse events to the viewport. They check grabbed
 * pixels and scroll values against positions worked out from the zoom, the logical dpi and
 * PdfViewLayout::kGap. Pages are assumed stacked downwards with kGap around each and centred
 * across.
 */
#include "platform/imaging/pdf_view.h"
#include "platform/imaging/pdf_writer.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/widget_parts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QScrollBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Four white pages at 50 dpi, three portrait A4 (595 x 842 points) and a landscape one third, each
// with a black mark at its top left.
QByteArray fourPageDocument() {
    PdfWriter writer(PdfPageForm::StoredPages);
    for (int page = 0; page < 4; ++page) {
        // Index 2 is the landscape page; at 50 dpi, 413 x 585 pixels make 595 x 842 points and 585
        // x 413 make 842 x 595.
        QImage image(page == 2 ? QSize(585, 413) : QSize(413, 585), QImage::Format_Grayscale8);
        image.fill(Qt::white);
        // At 50 dpi the 100 x 100 pixel mark is 2 inches, or 144 points, square, so a point 20
        // points in from the corner falls on it at any zoom.
        QPainter(&image).fillRect(0, 0, 100, 100, Qt::black);
        writer.addPage({image.width(), image.height(), 50, 50, {}, image});
    }
    return writer.toBytes();
}

// One A4 page with a word of text at (100, 100) points.
QByteArray textDocument() {
    const QString path = TestHome() + "/text.pdf";
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dpi with no margins, painter coordinates are points from the page's corner; the
        // point given is the baseline, so the word rises above 124.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.setFont(QFont("DejaVu Sans", 24));
        painter.drawText(QPointF(100, 124), "Quoralis");
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void trigger(PdfView& view, PdfViewAction which) {
    QAction* action = view.action(which);
    // A fatal assertion returns from this helper only, so a disabled action is reported by name
    // and left untriggered while the test goes on.
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    action->trigger();
}

void drag(PdfView& view, QPoint from, QPoint to) {
    sendMouse(*view.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(*view.viewport(), QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(*view.viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(*view.viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class PdfViewTest : public testing::Test {
protected:
    void SetUp() override {
        view.resize(800, 600);
        view.show();
        view.loadFromData(fourPageDocument());
    }
    double pixelsPerPoint() const { return view.zoomFactor() * view.logicalDpiX() / 72.0; }

    PdfView view;
};

bool darkAt(const QImage& image, QPointF at) { return qGray(image.pixel(at.toPoint())) < 64; }

} // namespace

TEST_F(PdfViewTest, OpensAtPageWidthOnTheFirstPage) {
    EXPECT_EQ(view.pageCount(), 4);
    EXPECT_EQ(view.currentPage(), 0);
    EXPECT_EQ(view.zoomMode(), PdfView::ZoomMode::PageWidth);
    EXPECT_TRUE(view.action(PdfViewAction::FitWidth)->isChecked());
    // The widest page is the landscape one: 842 points across the view less the two margins.
    EXPECT_NEAR(842 * pixelsPerPoint(), view.viewport()->width() - 2 * PdfViewLayout::kGap, 1.0);
    EXPECT_FALSE(view.action(PdfViewAction::FirstPage)->isEnabled());
    EXPECT_FALSE(view.action(PdfViewAction::PreviousView)->isEnabled());
    EXPECT_TRUE(view.action(PdfViewAction::NextPage)->isEnabled());

    const QImage shown = view.viewport()->grab().toImage();
    // The first page is 595 points wide, centred across and one gap from the top; 20 points in
    // both ways then lands inside its mark.
    const QPointF mark =
        QPointF((view.viewport()->width() - 595 * pixelsPerPoint()) / 2, PdfViewLayout::kGap) +
        QPointF(20, 20) * pixelsPerPoint();
    EXPECT_TRUE(darkAt(shown, mark));
}

TEST_F(PdfViewTest, ADamagedDocumentIsRefusedAndTheShownOneStays) {
    // A damaged document throws and leaves the four pages shown; clear() is what empties the view
    // and disables the actions that need pages.
    EXPECT_THROW(view.loadFromData("%PDF-1.3 not really"), std::runtime_error);
    EXPECT_EQ(view.pageCount(), 4);
    view.clear();
    EXPECT_TRUE(view.isEmpty());
    EXPECT_EQ(view.pageCount(), 0);
    EXPECT_FALSE(view.action(PdfViewAction::Print)->isEnabled());
    EXPECT_FALSE(view.action(PdfViewAction::NextPage)->isEnabled());
}

TEST_F(PdfViewTest, ZoomActionsStepThroughTheZoomList) {
    struct Step {
        PdfViewAction action;
        PdfView::ZoomMode mode;
        double zoom; // 0: fitted, checked below
    };
    using A = PdfViewAction;
    using M = PdfView::ZoomMode;
    // The steps follow the percentages of the zoom menu. ZoomIn and ZoomOut move to the
    // neighbouring entry and stay put at 500% and 10%. From Actual Size at 1.0, ZoomIn goes to
    // 1.25.
    const Step steps[] = {
        {A::Zoom200, M::Custom, 2.0},          {A::ZoomIn, M::Custom, 4.0},
        {A::ZoomIn, M::Custom, 5.0},           {A::ZoomIn, M::Custom, 5.0},
        {A::ZoomOut, M::Custom, 4.0},          {A::ZoomOut, M::Custom, 2.0},
        {A::ZoomOut, M::Custom, 1.5},          {A::Zoom10, M::Custom, 0.1},
        {A::ZoomOut, M::Custom, 0.1},          {A::ZoomIn, M::Custom, 0.25},
        {A::ActualSize, M::ActualSize, 1.0},   {A::ZoomIn, M::Custom, 1.25},
        {A::ZoomToPageLevel, M::PageLevel, 0}, {A::Zoom75, M::Custom, 0.75},
    };
    for (const Step& step : steps) {
        view.action(step.action)->trigger();
        SCOPED_TRACE(view.action(step.action)->objectName().toStdString());
        EXPECT_EQ(view.zoomMode(), step.mode);
        if (step.zoom > 0) {
            EXPECT_DOUBLE_EQ(view.zoomFactor(), step.zoom);
        }
        if (step.mode == M::Custom) {
            const int percent = int(std::lround(step.zoom * 100));
            EXPECT_EQ(view.findChild<QAction*>(QStringLiteral("pdfZoom%1").arg(percent))->isChecked(), true);
        }
    }
}

TEST_F(PdfViewTest, PageLevelFitsTheWholeCurrentPage) {
    view.action(PdfViewAction::ZoomToPageLevel)->trigger();
    const double pageHeight = 842 * pixelsPerPoint();
    // The page fits by its height: 842 points fill the viewport's height less two gaps, since at
    // that scale its width is far below 800.
    EXPECT_NEAR(pageHeight, view.viewport()->height() - 2 * PdfViewLayout::kGap, 1.0);
    EXPECT_TRUE(view.action(PdfViewAction::ZoomToPageLevel)->isChecked());
    EXPECT_FALSE(view.action(PdfViewAction::FitWidth)->isChecked());
}

TEST_F(PdfViewTest, NavigationMovesByPageAndTheViewHistoryGoesBack) {
    using A = PdfViewAction;
    trigger(view, A::NextPage);
    EXPECT_EQ(view.currentPage(), 1);
    trigger(view, A::LastPage);
    EXPECT_EQ(view.currentPage(), 3);
    EXPECT_FALSE(view.action(A::NextPage)->isEnabled());
    trigger(view, A::PreviousPage);
    EXPECT_EQ(view.currentPage(), 2);
    trigger(view, A::Zoom200);
    EXPECT_EQ(view.currentPage(), 2);

    struct Back {
        PdfViewAction action;
        int page;
        double zoom; // 0: page width
    };
    // The views were recorded as pages 0, 1, 3 and 2 at page width, then page 2 at 200%.
    // PreviousView walks back from there through 2, 3, 1 and 0. NextView returns along the same
    // list to page 2 at 200%.
    const Back history[] = {
        {A::PreviousView, 2, 0}, {A::PreviousView, 3, 0}, {A::PreviousView, 1, 0}, {A::PreviousView, 0, 0},
        {A::NextView, 1, 0},     {A::NextView, 3, 0},     {A::NextView, 2, 0},     {A::NextView, 2, 2.0},
    };
    for (const Back& step : history) {
        trigger(view, step.action);
        EXPECT_EQ(view.currentPage(), step.page);
        EXPECT_EQ(view.zoomMode(), step.zoom > 0 ? PdfView::ZoomMode::Custom : PdfView::ZoomMode::PageWidth);
    }
    EXPECT_FALSE(view.action(A::NextView)->isEnabled());
    // The page scrolled to stands at the top of the view.
    trigger(view, A::FirstPage);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    trigger(view, A::NextPage);
    // The scroll value is page 1's top less one gap; page 1 starts below a gap, page 0's 842
    // points and a second gap, so value + kGap = 2 kGap + 842 points in pixels.
    const int pageTop = view.verticalScrollBar()->value() + PdfViewLayout::kGap;
    EXPECT_NEAR(pageTop, PdfViewLayout::kGap * 2 + 842 * pixelsPerPoint(), 1.0);
}

TEST_F(PdfViewTest, ScrollingMakesTheMostVisiblePageCurrent) {
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(view.currentPage(), 3);
    EXPECT_FALSE(view.action(PdfViewAction::LastPage)->isEnabled());
    bar->setValue(0);
    EXPECT_EQ(view.currentPage(), 0);
}

TEST_F(PdfViewTest, RotationTurnsThePagesBothWays) {
    struct Turn {
        PdfViewAction action;
        int rotation;
        QPointF mark; // where the page's top-left mark is shown, in fractions of the shown page
    };
    const Turn turns[] = {
        {PdfViewAction::RotateClockwise, 90, {0.95, 0.05}},
        {PdfViewAction::RotateClockwise, 180, {0.95, 0.95}},
        {PdfViewAction::RotateCounterclockwise, 90, {0.95, 0.05}},
        {PdfViewAction::RotateCounterclockwise, 0, {0.05, 0.05}},
        {PdfViewAction::RotateCounterclockwise, 270, {0.05, 0.95}},
    };
    view.action(PdfViewAction::ZoomToPageLevel)->trigger();
    for (const Turn& turn : turns) {
        trigger(view, turn.action);
        SCOPED_TRACE(turn.rotation);
        EXPECT_EQ(view.rotation(), turn.rotation);
        view.goToPage(0);
        const bool across = turn.rotation % 180 != 0;
        const QSizeF shown = QSizeF(across ? 842 : 595, across ? 595 : 842) * pixelsPerPoint();
        const QPointF topLeft((view.viewport()->width() - shown.width()) / 2, PdfViewLayout::kGap);
        const QImage grab = view.viewport()->grab().toImage();
        // At 0.05 or 0.95 of the shown width, the point lies within 42 points of an edge, inside
        // the 144-point mark. The point mirrored across the page must be light, which proves the
        // mark sits on the expected side.
        const QPointF mark = topLeft + QPointF(turn.mark.x() * shown.width(), turn.mark.y() * shown.height());
        const QPointF opposite =
            topLeft + QPointF((1 - turn.mark.x()) * shown.width(), turn.mark.y() * shown.height());
        EXPECT_TRUE(darkAt(grab, mark));
        EXPECT_FALSE(darkAt(grab, opposite));
    }
}

TEST_F(PdfViewTest, HandToolDragsThePages) {
    view.action(PdfViewAction::Zoom200)->trigger();
    trigger(view, PdfViewAction::HandTool);
    EXPECT_EQ(view.tool(), PdfView::Tool::Hand);
    const QPoint scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    // Dragging the content 100 pixels left and 150 up scrolls right by 100 and down by 150.
    drag(view, QPoint(400, 400), QPoint(300, 250));
    EXPECT_EQ(view.horizontalScrollBar()->value(), scroll.x() + 100);
    EXPECT_EQ(view.verticalScrollBar()->value(), scroll.y() + 150);
    EXPECT_FALSE(view.hasSelection());
}

TEST(PdfView, SelectToolAndSelectAllTakeTheText) {
    PdfView view;
    view.resize(800, 600);
    view.show();
    view.loadFromData(textDocument());
    view.action(PdfViewAction::ActualSize)->trigger();
    EXPECT_EQ(view.tool(), PdfView::Tool::Select);
    // At Actual Size a point is logicalDpiX / 72 pixels; the page's left edge is found from its
    // rounded width centred in the viewport.
    const double scale = view.logicalDpiX() / 72.0;
    const int left = (view.viewport()->width() - int(std::lround(595 * scale))) / 2;
    const auto onScreen = [&](double x, double y) {
        return QPoint(left + int(x * scale), PdfViewLayout::kGap + int(y * scale));
    };
    // This drag spans 90 to 300 across and 90 to 140 down in points, around the word; the next
    // covers empty page, and a drag that does not move clears the selection.
    drag(view, onScreen(90, 90), onScreen(300, 140));
    EXPECT_TRUE(view.hasSelection());
    EXPECT_EQ(view.selectedText().trimmed(), "Quoralis");
    drag(view, onScreen(90, 300), onScreen(300, 400));
    EXPECT_TRUE(view.selectedText().trimmed().isEmpty());
    drag(view, onScreen(90, 90), onScreen(90, 90));
    EXPECT_FALSE(view.hasSelection());
    view.action(PdfViewAction::SelectAll)->trigger();
    EXPECT_TRUE(view.hasSelection());
    EXPECT_EQ(view.selectedText().trimmed(), "Quoralis");
}

TEST(PdfView, ToolBarHoldsTheActionsAndTheThreeMenus) {
    PdfView view;
    QToolBar bar;
    view.addActionsTo(&bar);
    QStringList names;
    for (QAction* action : bar.actions())
        names << (action->menu() ? action->menu()->objectName() : action->objectName());
    EXPECT_EQ(names, QStringList({"pdfSelectTool", "pdfHandTool", "pdfSelectAll", "pdfPrint", "pdfZoomOut",
                                  "pdfZoomIn", "pdfZoomMenu", "pdfNavigationMenu", "pdfRotateMenu"}));
    QStringList zooms;
    for (QAction* action : bar.findChild<QMenu*>("pdfZoomMenu")->actions())
        zooms << action->text();
    EXPECT_EQ(zooms, QStringList({"10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%", "500%",
                                  "", "Actual Size", "Zoom to Page Level", "Fit Width"}));
}

TEST(PdfViewLayout, MapsPagePointsThroughEachRotation) {
    struct Case {
        int rotation;
        QPointF topLeftShownAt; // where the page's own top-left corner is shown, page 100 x 200 points
    };
    const Case cases[] = {{0, {0, 0}}, {90, {200, 0}}, {180, {100, 200}}, {270, {0, 100}}, {-90, {0, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        PdfViewLayout layout;
        // At scale 2, page 0 is 600 x 600 pixels, so page 1 starts below two gaps and those 600
        // rows, centred in a 600-pixel column one gap from the left.
        layout.setPages({{300, 300}, {100, 200}});
        layout.setScale(2.0);
        layout.setRotation(c.rotation);
        const QRect page = layout.pageRect(1);
        EXPECT_EQ(page.top(), PdfViewLayout::kGap * 2 + 600);
        EXPECT_EQ(page.size(), c.rotation % 180 == 0 ? QSize(200, 400) : QSize(400, 200));
        // Turned by 90, page 1 shows 400 x 200, so its left is kGap + (600 - 400) / 2 = kGap +
        // 100.
        EXPECT_EQ(page.left(), PdfViewLayout::kGap + (600 - page.width()) / 2);
        const QRectF corner = layout.pageToCanvas(1, QRectF(0, 0, 1, 1));
        // The unit square at the page's origin is mapped to the canvas, and its centre, taken from
        // the page's corner and divided by the scale, gives the shown place in points. At 90
        // degrees the corner shows at the top right, 200 points across the turned page.
        const QPointF shownCorner = (corner.center() - QPointF(page.topLeft())) / 2.0;
        EXPECT_NEAR(shownCorner.x(), c.topLeftShownAt.x(), 1.0);
        EXPECT_NEAR(shownCorner.y(), c.topLeftShownAt.y(), 1.0);
        const QPointF inside(30, 70);
        const QRectF shown = layout.pageToCanvas(1, QRectF(inside, QSizeF(0, 0)));
        const QPointF back = layout.canvasToPage(1, shown.topLeft());
        EXPECT_NEAR(back.x(), inside.x(), 1e-9);
        EXPECT_NEAR(back.y(), inside.y(), 1e-9);
        EXPECT_EQ(layout.pageAt(page.center()), 1);
        EXPECT_EQ(layout.pageAt(QPoint(page.left(), page.top() - 1)), -1);
        // Of this rectangle's 300 rows, at most 20 lie above page 1 and at least 200 on it, so
        // page 1 is the most visible.
        EXPECT_EQ(layout.mostVisiblePage(QRect(0, page.top() - 20, 700, 300)), 1);
    }
}
