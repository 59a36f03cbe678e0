/*
 * A QPlainTextEdit subclass paints line numbers in a child widget laid over a left viewport
 * margin. The margin width follows the digit count of the block count and is updated on
 * blockCountChanged. updateRequest either scrolls the number area or repaints the matching strip
 * of it, and resizeEvent keeps the area as tall as the contents rect. The area's paintEvent calls
 * back into paintLineNumbers, which walks the visible blocks.
 */
#include "platform/ui/line_number_editor.h"

#include <QPainter>
#include <QTextBlock>

namespace {

class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(LineNumberEditor* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->lineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintLineNumbers(event); }

private:
    LineNumberEditor* m_editor;
};

} // namespace

LineNumberEditor::LineNumberEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_area(new LineNumberArea(this)) {
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMargin(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &LineNumberEditor::updateArea);
    updateMargin();
}

int LineNumberEditor::lineNumberAreaWidth() const {
    const int digits = int(QString::number(std::max(1, blockCount())).size());
    // The width is 6 pixels plus room for at least two digits. For 150 lines there are 3 digits,
    // so the width is 6 + 3 × the advance of '9'; an empty document still counts as one line.
    return 6 + fontMetrics().horizontalAdvance(u'9') * std::max(digits, 2);
}

void LineNumberEditor::updateMargin() { setViewportMargins(lineNumberAreaWidth(), 0, 0, 0); }

void LineNumberEditor::updateArea(const QRect& rect, int dy) {
    // When the editor scrolls by dy pixels, the number area is scrolled by the same amount;
    // otherwise only the strip the editor repainted is repainted.
    if (dy != 0)
        m_area->scroll(0, dy);
    else
        m_area->update(0, rect.y(), m_area->width(), rect.height());
    // A request covering the whole viewport recomputes the margin, so its width follows changes
    // such as a new font.
    if (rect.contains(viewport()->rect()))
        updateMargin();
}

void LineNumberEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    m_area->setGeometry(QRect(inside.left(), inside.top(), lineNumberAreaWidth(), inside.height()));
}

void LineNumberEditor::paintLineNumbers(QPaintEvent* event) {
    QPainter painter(m_area);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    // The first visible block's top is mapped into viewport coordinates with contentOffset, which
    // the number area shares because it starts at the contents rect's top.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    // The walk stops at the first block that starts below the painted rect, and each block's
    // bottom becomes the next block's top.
    while (block.isValid() && top <= event->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        // Invisible blocks get no number, and blocks ending above the painted rect are not drawn.
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, m_area->width() - 3, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}
