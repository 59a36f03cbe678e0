/*
 * Shows the pages of its PageList as a grid of thumbnails in a scroll area that has only a
 * vertical scroll bar. Viewport points map to page indices and insertion points through cells,
 * each a thumbnail plus its border. A list change recomputes the scroll range, and a selection
 * change repaints unless updates are locked. Press, move and release form a small state machine:
 * press records the page under the pointer, a long enough move starts a drag that tracks an
 * insertion point, and release either drops the selected pages there or selects. Locks nest, and
 * only the last unlock relayouts.
 */
#include "platform/imaging/multi_page_view.h"

#include "platform/ui/dialog_service.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The red insertion line stops this many pixels short of each side of the thumbnail.
constexpr int kInsertionInset = 10;
constexpr int kInsertionLineWidth = 2;

} // namespace

MultiPageView::MultiPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window);
    // While updates are locked, relayout returns at once, so list changes made during a lock are
    // taken up by the last unlock.
    connect(&m_pages, &PageList::changed, this, [this] { relayout(); });
    connect(&m_pages, &PageList::selectionChanged, this, [this] {
        if (m_lock == 0)
            viewport()->update();
    });
}

void MultiPageView::setThumbWidth(int width) {
    m_thumbWidth = std::max(width, 1);
    relayout();
}

void MultiPageView::setThumbHeight(int height) {
    m_thumbHeight = std::max(height, 1);
    relayout();
}

void MultiPageView::setGridWidth(int columns) {
    // At least one column, because contentHeight, thumbnailRect and insertionPointAt divide by it.
    m_gridWidth = std::max(columns, 1);
    relayout();
}

void MultiPageView::setThumbnailLayout(const ThumbnailLayout& layout) {
    // Each setter relayouts; the lock folds the three into the one relayout of unlockUpdate.
    lockUpdate();
    setGridWidth(layout.columns);
    setThumbWidth(layout.width);
    setThumbHeight(layout.height);
    unlockUpdate();
}

void MultiPageView::lockUpdate() {
    ++m_lock;
}

void MultiPageView::unlockUpdate() {
    // An unlock without a matching lock is ignored.
    if (m_lock > 0 && --m_lock == 0)
        relayout();
}

int MultiPageView::contentHeight() const {
    // Rows are rounded up: 7 pages in 3 columns give (7 + 2) / 3 = 3 rows. Each cell holds the
    // border below it, and m_vertBorder adds the one above the first row.
    const int rows = (m_pages.count() + m_gridWidth - 1) / m_gridWidth;
    return m_vertBorder + rows * cellHeight();
}

void MultiPageView::relayout() {
    if (m_lock > 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    // The range is the content beyond one viewport: 3 rows of 154 plus 4 give 466, so a 300-pixel
    // viewport scrolls over 0..166.
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    bar->setPageStep(viewport()->height());
    // Wheel and arrow steps move a quarter of a row, at least one pixel.
    bar->setSingleStep(std::max(1, cellHeight() / 4));
    viewport()->update();
}

QRect MultiPageView::thumbnailRect(int index) const {
    const int column = index % m_gridWidth;
    const int row = index / m_gridWidth;
    // Cells go row by row; subtracting the scroll value gives viewport coordinates.
    return {m_horizBorder + column * cellWidth(),
            m_vertBorder + row * cellHeight() - verticalScrollBar()->value(), m_thumbWidth, m_thumbHeight};
}

int MultiPageView::imageAt(QPoint pos) const {
    // The cell comes from the insertion arithmetic; it counts only when it holds a page and the
    // point lies on the thumbnail, not on its border.
    const int index = insertionPointAt(pos);
    return index < m_pages.count() && thumbnailRect(index).contains(pos) ? index : -1;
}

int MultiPageView::insertionPointAt(QPoint pos) const {
    // Content coordinates measured from the grid's top-left border.
    const int y = pos.y() + verticalScrollBar()->value() - m_vertBorder;
    const int x = pos.x() - m_horizBorder;
    if (y < 0)
        return 0;
    // Points left of the grid fall into the first column, points right of it into the last.
    const int column = std::clamp(x < 0 ? 0 : x / cellWidth(), 0, m_gridWidth - 1);
    // With 3 columns and cell height 154, content y 200 is row 1, so column 2 gives index 5.
    const int index = (y / cellHeight()) * m_gridWidth + column;
    // Points below the last page give count(), the end of the list.
    return std::min(index, m_pages.count());
}

void MultiPageView::setSelectedPage(int index) {
    m_pages.setCurrent(index);
}

void MultiPageView::centreOn(int index) {
    if (index < 0 || index >= m_pages.count())
        return;
    // The rect is taken back to content coordinates so that the value set centres it; QScrollBar
    // clamps values outside its range.
    const QRect rect = thumbnailRect(index).translated(0, verticalScrollBar()->value());
    verticalScrollBar()->setValue(rect.center().y() - viewport()->height() / 2);
}

void MultiPageView::paintThumbnail(QPainter& painter, int index, const QRect& rect) {
    try {
        const QImage image = m_pages.preview(index, rect.size());
        // The preview may be smaller than the cell, so it is centred in it.
        const QPoint at(rect.x() + (rect.width() - image.width()) / 2,
                        rect.y() + (rect.height() - image.height()) / 2);
        painter.drawImage(at, image);
    } catch (const std::exception&) {
        // A page that cannot be read shows as an empty cell; using it reports the error.
        painter.fillRect(rect, palette().mid());
    }
    if (!m_pages.isSelected(index))
        return;
    QPen pen(m_selectionColor, m_selectionWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int half = m_selectionWidth / 2;
    // With width 3, half is 1, so the rect grows by 2 on the top and left and by 1 on the bottom
    // and right, drawing the frame around the thumbnail's edge.
    painter.drawRect(rect.adjusted(-half - 1, -half - 1, half, half));
}

void MultiPageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // Starts at the first page of the first row reaching into the viewport: scroll value 200 and
    // cell height 154 give row 1. The loop stops at the first thumbnail whose top lies below the
    // viewport.
    const int first = std::max(0, (verticalScrollBar()->value() - m_vertBorder) / cellHeight()) * m_gridWidth;
    for (int i = first; i < m_pages.count(); ++i) {
        const QRect rect = thumbnailRect(i);
        if (rect.top() > viewport()->height())
            break;
        paintThumbnail(painter, i, rect);
    }
    if (m_dragging && m_insertion >= 0) {
        // The line runs along the top of the insertion cell; for count() that is the next free
        // cell.
        const QRect rect = thumbnailRect(m_insertion);
        painter.setPen(QPen(Qt::red, kInsertionLineWidth));
        painter.drawLine(rect.left() + kInsertionInset, rect.top(),
                         rect.left() + m_thumbWidth - kInsertionInset, rect.top());
    }
}

void MultiPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    emit resized();
    relayout();
}

void MultiPageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_pressed = true;
    m_pressPos = event->position().toPoint();
    m_pressIndex = imageAt(m_pressPos);
    // With m_selectOnMouseUp set, as by default, selection waits for the release, so pressing on
    // an already selected page and dragging moves the whole selection.
    if (!m_selectOnMouseUp)
        selectOnRelease(m_pressIndex, event->modifiers());
}

void MultiPageView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    if (!m_dragging) {
        // A drag starts only from a press on a page, after a Manhattan move of at least the
        // platform's drag distance.
        if (m_pressIndex < 0 || (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // Dragging a page outside the selection first makes it the only selected page, so just
        // that page moves.
        if (!m_pages.isSelected(m_pressIndex))
            m_pages.setCurrent(m_pressIndex);
        m_dragging = true;
    }
    m_insertion = insertionPointAt(pos);
    viewport()->update();
}

void MultiPageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_pressed = false;
    // A drag ends in a drop and selects nothing.
    if (m_dragging)
        return drop();
    if (m_selectOnMouseUp)
        selectOnRelease(imageAt(event->position().toPoint()), event->modifiers());
}

void MultiPageView::selectOnRelease(int index, Qt::KeyboardModifiers modifiers) {
    // Outside any page, a click clears the selection unless Ctrl or Shift is held. Ctrl toggles
    // one page. Shift selects every page between the current one and this one: current 5 and a
    // click on 2 select 2, 3, 4 and 5. A plain click, or Shift with no current page, makes this
    // page the only selected one.
    if (index < 0) {
        if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            m_pages.deselect();
        return;
    }
    if (modifiers & Qt::ControlModifier)
        return m_pages.toggleSelected(index);
    if ((modifiers & Qt::ShiftModifier) && m_pages.current() >= 0) {
        const int from = m_pages.current();
        std::vector<int> range;
        for (int i = std::min(from, index); i <= std::max(from, index); ++i)
            range.push_back(i);
        m_pages.setSelection(range);
        return;
    }
    m_pages.setCurrent(index);
}

void MultiPageView::drop() {
    // The insertion point is read before the drag state is cleared, so the repaint below no longer
    // draws the line.
    const int insertion = m_insertion;
    m_dragging = false;
    m_insertion = -1;
    std::vector<int> placed;
    GuardHandler([&] { placed = m_pages.moveBlock(m_pages.selection(), insertion); });
    viewport()->update();
    emit pagesDropped(placed);
}

void MultiPageView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click away from any page emits -1.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(imageAt(event->position().toPoint()));
}

void MultiPageView::contextMenuEvent(QContextMenuEvent* event) {
    // Nothing shows when no menu was set or it was destroyed, since QPointer then reads null.
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
}
