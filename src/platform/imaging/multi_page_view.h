#pragma once
// The multi-page thumbnail view of the capture, review and viewer screens. It shows the pages of its
// PageList in a grid, selects on mouse-up, moves dragged thumbnails inside itself (a red insertion line
// marks the drop place) and shows its pop-up menu.
#include "platform/imaging/page_list.h"
#include "platform/imaging/thumbnail_layout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QMenu>
#include <QPointer>

class MultiPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MultiPageView(QWidget* parent = nullptr);

    PageList& pages() { return m_pages; }
    const PageList& pages() const { return m_pages; }

    int thumbWidth() const { return m_thumbWidth; }
    int thumbHeight() const { return m_thumbHeight; }
    // Columns of the grid.
    int gridWidth() const { return m_gridWidth; }
    int horizBorder() const { return m_horizBorder; }
    int vertBorder() const { return m_vertBorder; }
    int selectionWidth() const { return m_selectionWidth; }
    QColor selectionColor() const { return m_selectionColor; }
    bool selectOnMouseUp() const { return m_selectOnMouseUp; }
    bool isFlat() const { return true; }
    bool showsText() const { return false; }
    void setThumbWidth(int width);
    void setThumbHeight(int height);
    void setGridWidth(int columns);
    void setThumbnailLayout(const ThumbnailLayout& layout);

    // Holds back relayout and repaint; the last unlock repaints.
    void lockUpdate();
    void unlockUpdate();

    // Thumbnail geometry in viewport coordinates; index may be count() (the next free place).
    QRect thumbnailRect(int index) const;
    // The page under the point, -1 when none.
    int imageAt(QPoint viewportPos) const;
    // Where dragged pages would go when dropped at the point: 0..count().
    int insertionPointAt(QPoint viewportPos) const;

    // Makes the page the current and only selected one.
    void setSelectedPage(int index);
    // Scrolls the page into the middle of the view.
    void centreOn(int index);

    void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    QMenu* popupMenu() const { return m_popupMenu; }

    bool isDragging() const { return m_dragging; }
    int dragInsertionIndex() const { return m_insertion; }

signals:
    void doubleClicked(int index);
    void resized();
    // Acquisition progress in percent, emitted by whoever acquires into the view.
    void progress(int percent);
    // Dragged pages were dropped; their new indices.
    void pagesDropped(const std::vector<int>& indices);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int cellWidth() const { return m_thumbWidth + m_horizBorder; }
    int cellHeight() const { return m_thumbHeight + m_vertBorder; }
    int contentHeight() const;
    void relayout();
    void paintThumbnail(QPainter& painter, int index, const QRect& rect);
    void selectOnRelease(int index, Qt::KeyboardModifiers modifiers);
    void drop();

    PageList m_pages;
    int m_thumbWidth = 160;
    int m_thumbHeight = 150;
    int m_gridWidth = 1;
    int m_horizBorder = 4;
    int m_vertBorder = 4;
    int m_selectionWidth = 3;
    QColor m_selectionColor = QColor(0, 0, 128);
    bool m_selectOnMouseUp = true;
    int m_lock = 0;
    QPointer<QMenu> m_popupMenu;

    QPoint m_pressPos;
    int m_pressIndex = -1;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_insertion = -1;
};
