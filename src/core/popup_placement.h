#pragma once
// Where a drop-down window goes under the control it belongs to.
#include <QPoint>
#include <QRect>
#include <QSize>

// Top left of the window, in screen coordinates: 2 pixels under the parent's rectangle, left-aligned
// with it. A window that would leave the screen at the bottom goes 2 pixels above the parent instead;
// one that would leave it on the right ends at the parent's left edge. What still lies above or left
// of the screen is put 10 pixels inside it.
QPoint PlaceUnderParent(const QRect& parent, const QSize& window, const QRect& screen);
