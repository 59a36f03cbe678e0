/*
 * Computes the top left of a drop-down window from its parent control's rectangle. It flips the
 * window above or to the left when it would overflow the screen, then pulls it back inside.
 */
#include "core/popup_placement.h"

namespace {
constexpr int kGap = 2;
constexpr int kEdgeMargin = 10;
} // namespace

QPoint PlaceUnderParent(const QRect& parent, const QSize& window, const QRect& screen) {
    int top = parent.y() + parent.height() + kGap;
    int left = parent.x();
    if (top + window.height() > screen.y() + screen.height())
        top = parent.y() - window.height() - kGap;
    if (left + window.width() > screen.x() + screen.width())
        left = parent.x() - window.width();
    if (top < screen.y())
        top = screen.y() + kEdgeMargin;
    // Parent at x 5, a window 300 wide, a screen 200 wide at 0: left flips to 5 − 300 = −295, then
    // becomes 10.
    if (left < screen.x())
        left = screen.x() + kEdgeMargin;
    return {left, top};
}
