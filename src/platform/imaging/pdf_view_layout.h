#pragma once
// Where the pages of the PDF view stand: stacked top to bottom with a gap, each centred on the
// widest, at a scale in screen pixels per point and a rotation in quarter turns clockwise.
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <vector>

class PdfViewLayout {
public:
    static constexpr int kGap = 10;

    // Page sizes in points, as the document has them.
    void setPages(std::vector<QSizeF> points);
    void setScale(double pixelsPerPoint);
    // 0, 90, 180 or 270 degrees clockwise.
    void setRotation(int degrees);

    int count() const { return int(m_points.size()); }
    double scale() const { return m_scale; }
    int rotation() const { return m_rotation; }

    // The page's size in points as shown, that is turned by the rotation.
    QSizeF shownPoints(int page) const;
    QRect pageRect(int page) const { return m_rects[size_t(page)]; }
    QSize canvasSize() const { return m_canvas; }

    // The page that covers most of the area; -1 when none does.
    int mostVisiblePage(const QRect& area) const;
    // The page under a canvas point; -1 in a gap.
    int pageAt(QPoint canvas) const;

    // A canvas point in the page's own points (origin top left, unturned), and back for rectangles.
    QPointF canvasToPage(int page, QPointF canvas) const;
    QRectF pageToCanvas(int page, const QRectF& points) const;

    // Scales at which the widest page fills the width, or one page fits the area whole.
    double fitWidthScale(int width) const;
    double fitPageScale(int page, QSize area) const;

private:
    void relayout();
    QPointF turn(int page, QPointF point) const;

    std::vector<QSizeF> m_points;
    std::vector<QRect> m_rects;
    QSize m_canvas;
    double m_scale = 1.0;
    int m_rotation = 0;
};
