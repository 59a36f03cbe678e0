/*
 * Sets a line edit's minimum width from the advance of the longest text plus the edit's margins.
 * The width is passed through the style so it can add the frame.
 */
#include "platform/ui/field_width.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

void FitToText(QLineEdit& edit, const QString& longest) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // A frameless edit reports a line width of zero to the style.
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins text = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    // QLineEdit keeps 2 pixels free at each side of its text and 1 for the cursor.
    const int width = edit.fontMetrics().horizontalAdvance(longest) + 5 + text.left() + text.right() +
                      contents.left() + contents.right();
    // The height is taken from the size hint; only the resulting width is used.
    const QSize size(width, edit.sizeHint().height());
    edit.setMinimumWidth(edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, size, &edit).width());
}
