/*
 * Keeps its items in a list it owns and lays them out in wrapping rows through one routine, place,
 * which can either measure or apply. heightForWidth and sizeHint call it with apply false, and
 * setGeometry calls it to position the items. Any items still held are deleted when the layout is
 * destroyed.
 */
#include "platform/ui/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

FlowLayout::~FlowLayout() {
    // takeAt removes the item from the list, so the loop ends once the list is empty.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

// The minimum is the widest and tallest single item minimum plus the margins, because each item
// may end up on a row of its own.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            width += item->sizeHint().width() + spacing();
    const QMargins m = contentsMargins();
    // This is the width with every item on one row at its preferred width, without the trailing
    // gap. For example, widths 50 and 70 at spacing 6 give 126 plus the margins.
    width = std::max(0, width - spacing()) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    QList<QPair<QLayoutItem*, QRect>> row;
    const auto endRow = [&] {
        // Items of a row share its height, centred on it.
        if (apply)
            for (const auto& [item, r] : row)
                item->setGeometry(QRect(r.x(), y + (rowHeight - r.height()) / 2, r.width(), r.height()));
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
        // An item that fits keeps its hint width. A wider one shrinks to the area width, but never
        // below its minimum: hint 300, area 200 and minimum 150 give 200.
        const int width = std::min(hint.width(), std::max(area.width(), item->minimumSize().width()));
        // A new row starts only when the current row already holds an item, so an oversized item
        // sits alone instead of leaving an empty row. right() + 1 is the first pixel past the
        // area.
        if (!row.isEmpty() && x + width > area.right() + 1) {
            endRow();
            y += rowHeight + gap;
            x = area.x();
            rowHeight = 0;
        }
        // The y position is set by endRow once the row's height is known.
        row.append({item, QRect(x, 0, width, hint.height())});
        rowHeight = std::max(rowHeight, hint.height());
        x += width + gap;
    }
    endRow();
    const QMargins m = contentsMargins();
    // The height runs from the rect's top to the last row's bottom and includes both margins; the
    // top margin is already inside y.
    return y + rowHeight - rect.y() + m.bottom();
}
