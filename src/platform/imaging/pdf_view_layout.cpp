/*
 * Computes pixel rectangles for pages stacked from their point sizes, the scale and the rotation,
 * and converts between canvas pixels and a page's unturned points. Each setter recomputes all
 * rectangles and the canvas size through relayout, so queries are plain lookups. pageRect and the
 * converters expect a page index below count().
 */
#include "platform/imaging/pdf_view_layout.h"

#include <algorithm>
#include <cmath>

void PdfViewLayout::setPages(std::vector<QSizeF> points) {
    m_points = std::move(points);
    relayout();
}

void PdfViewLayout::setScale(double pixelsPerPoint) {
    m_scale = pixelsPerPoint;
    relayout();
}

void PdfViewLayout::setRotation(int degrees) {
    // Brings any angle into 0 to 359, for example -90 becomes 270 and 450 becomes 90; it does not
    // round to quarter turns.
    m_rotation = ((degrees % 360) + 360) % 360;
    relayout();
}

QSizeF PdfViewLayout::shownPoints(int page) const {
    const QSizeF size = m_points[size_t(page)];
    return m_rotation % 180 == 0 ? size : size.transposed();
}

// Sizes are rounded to whole pixels and each page is centred on the widest: pages 600 and 400
// pixels wide give x positions 10 and 110 and a canvas 620 wide. The height includes the gap after
// the last page.
void PdfViewLayout::relayout() {
    std::vector<QSize> sizes;
    int widest = 0;
    for (int page = 0; page < count(); ++page) {
        const QSizeF shown = shownPoints(page) * m_scale;
        sizes.emplace_back(int(std::lround(shown.width())), int(std::lround(shown.height())));
        widest = std::max(widest, sizes.back().width());
    }
    m_rects.clear();
    int top = kGap;
    for (const QSize& size : sizes) {
        m_rects.emplace_back(kGap + (widest - size.width()) / 2, top, size.width(), size.height());
        top += size.height() + kGap;
    }
    m_canvas = QSize(widest + 2 * kGap, top);
}

// Only a strictly larger area replaces the best page, so of two equally visible pages the upper
// one wins.
int PdfViewLayout::mostVisiblePage(const QRect& area) const {
    int best = -1;
    qint64 bestArea = 0;
    for (int page = 0; page < count(); ++page) {
        const QRect seen = pageRect(page).intersected(area);
        const qint64 seenArea = seen.isEmpty() ? 0 : qint64(seen.width()) * seen.height();
        if (seenArea > bestArea) {
            best = page;
            bestArea = seenArea;
        }
    }
    return best;
}

int PdfViewLayout::pageAt(QPoint canvas) const {
    for (int page = 0; page < count(); ++page)
        if (pageRect(page).contains(canvas))
            return page;
    return -1;
}

// Unturned page points to shown (turned) page points.
QPointF PdfViewLayout::turn(int page, QPointF p) const {
    const QSizeF size = m_points[size_t(page)];
    switch (m_rotation) {
    case 90:
        return {size.height() - p.y(), p.x()};
    case 180:
        return {size.width() - p.x(), size.height() - p.y()};
    case 270:
        return {p.y(), size.width() - p.x()};
    default:
        return p;
    }
}

QPointF PdfViewLayout::canvasToPage(int page, QPointF canvas) const {
    const QSizeF size = m_points[size_t(page)];
    const QPointF shown = (canvas - QPointF(pageRect(page).topLeft())) / m_scale;
    switch (m_rotation) {
    case 90:
        return {shown.y(), size.height() - shown.x()};
    case 180:
        return {size.width() - shown.x(), size.height() - shown.y()};
    case 270:
        return {size.width() - shown.y(), shown.x()};
    default:
        return shown;
    }
}

// Both corners are turned and the result normalised because a rotation changes which corner is the
// top left.
QRectF PdfViewLayout::pageToCanvas(int page, const QRectF& points) const {
    const QPointF origin = pageRect(page).topLeft();
    const QRectF shown = QRectF(turn(page, points.topLeft()), turn(page, points.bottomRight())).normalized();
    return {origin + shown.topLeft() * m_scale, shown.size() * m_scale};
}

// The space left after both gaps is at least 1 pixel; a layout with no pages gives 1.0. For
// example a viewport 1000 wide and a widest page of 595 points gives 980 / 595, about 1.65.
double PdfViewLayout::fitWidthScale(int width) const {
    double widest = 0;
    for (int page = 0; page < count(); ++page)
        widest = std::max(widest, shownPoints(page).width());
    return widest > 0 ? std::max(1.0, double(width - 2 * kGap)) / widest : 1.0;
}

// The smaller ratio is taken so that both the width and the height of the page fit.
double PdfViewLayout::fitPageScale(int page, QSize area) const {
    if (page < 0 || page >= count())
        return 1.0;
    const QSizeF shown = shownPoints(page);
    return std::min(std::max(1.0, double(area.width() - 2 * kGap)) / shown.width(),
                    std::max(1.0, double(area.height() - 2 * kGap)) / shown.height());
}
