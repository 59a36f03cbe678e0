/*
 * Turns a generated page's primitives into painter calls, scaling every micrometre coordinate by
 * one factor of device units per micrometre. PaintReportPage dispatches on each primitive's kind
 * to the text, line, shape and image helpers, which map rects through deviceRect. RenderReportPage
 * wraps it to paint onto a white RGB32 image at a given resolution. ReportPageLayout describes the
 * paper for a printer, and ScreenPixelsPerInch gives the screen resolution the preview scales by.
 */
#include "platform/report/report_paint.h"

#include "platform/report/report_text.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace {

// Micrometres per inch: dpi / kUmPerInch is the device units per micrometre, so 254 dpi gives
// 0.01.
constexpr double kUmPerInch = 25400.0;

QRectF deviceRect(const UmRect& r, double scale) {
    return QRectF(r.left * scale, r.top * scale, r.width * scale, r.height * scale);
}

Qt::Alignment alignmentFlags(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// An invalid pen colour draws black. The width never falls below one device unit, so a zero or
// very thin width still draws at small scales.
QPen pen(const ReportPrimitive& p, double scale) {
    QPen result(p.penColor.isValid() ? p.penColor : QColor(Qt::black));
    result.setWidthF(std::max(1.0, p.penWidth * scale));
    return result;
}

// Text is top aligned, single line and unclipped, so long text runs past its rect instead of
// wrapping.
void paintText(QPainter& painter, const ReportPrimitive& p, double scale) {
    // For the point size, when scale equals the device's logicalDpiY / 25400 (as in
    // RenderReportPage, apart from dots-per-metre rounding), the factor is about 1 and the font
    // keeps its point size. A larger scale on the same device enlarges it in proportion.
    QFont font = ReportQFont(p.font);
    // The point size that gives the font its size in micrometres at this scale.
    font.setPointSizeF(p.font.pointSize * scale * kUmPerInch / painter.device()->logicalDpiY());
    painter.setFont(font);
    painter.setPen(p.font.color);
    painter.drawText(deviceRect(p.rect, scale),
                     alignmentFlags(p.alignment) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     p.text);
}

// An invalid brush colour leaves the shape unfilled. Rounded corners are 15% of the rect's size,
// and every kind other than ellipse and round rect draws a plain rectangle.
void paintShape(QPainter& painter, const ReportPrimitive& p, double scale) {
    painter.setPen(pen(p, scale));
    painter.setBrush(p.brushColor.isValid() ? QBrush(p.brushColor) : Qt::NoBrush);
    const QRectF r = deviceRect(p.rect, scale);
    if (p.shape == ShapeKind::Ellipse)
        painter.drawEllipse(r);
    else if (p.shape == ShapeKind::RoundRect)
        painter.drawRoundedRect(r, 15, 15, Qt::RelativeSize);
    else
        painter.drawRect(r);
}

// A null image draws nothing. With keepAspectRatio the image is fitted inside the rect and
// anchored at its top left, leaving the rest of the rect empty.
void paintImage(QPainter& painter, const ReportPrimitive& p, double scale) {
    if (p.image.isNull())
        return;
    QRectF target = deviceRect(p.rect, scale);
    if (p.keepAspectRatio) {
        const QSizeF fitted = QSizeF(p.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.topLeft(), fitted);
    }
    painter.drawImage(target, p.image);
}

} // namespace

// save and restore leave the caller's painter state as it was. Primitives paint in list order, so
// later ones cover earlier ones. A line runs from its rect's top left to its bottom right, so a
// horizontal line has zero height.
void PaintReportPage(QPainter& painter, const ReportPageOut& page, double unitsPerUm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& p : page.primitives) {
        switch (p.kind) {
        case PrimitiveKind::Text:
            paintText(painter, p, unitsPerUm);
            break;
        case PrimitiveKind::Line:
            painter.setPen(pen(p, unitsPerUm));
            painter.drawLine(QPointF(p.rect.left, p.rect.top) * unitsPerUm,
                             QPointF(p.rect.right(), p.rect.bottom()) * unitsPerUm);
            break;
        case PrimitiveKind::Shape:
            paintShape(painter, p, unitsPerUm);
            break;
        case PrimitiveKind::Image:
            paintImage(painter, p, unitsPerUm);
            break;
        }
    }
    painter.restore();
}

// Pixel size is the page size times the scale, rounded: a width of 210000 µm at 96 dpi is 210000 ×
// 96 / 25400 ≈ 793.7, giving 794 pixels.
QImage RenderReportPage(const ReportPageOut& page, double dpi) {
    const double scale = dpi / kUmPerInch;
    return RenderReportPage(
        page, dpi, QSize(int(std::lround(page.width * scale)), int(std::lround(page.height * scale))));
}

// Setting the dots per metre from dpi gives the image a logical DPI near dpi, which paintText
// divides by. The image is filled white because a new QImage's pixels are uninitialised.
QImage RenderReportPage(const ReportPageOut& page, double dpi, QSize pixels) {
    const double scale = dpi / kUmPerInch;
    QImage image(pixels, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, page, scale);
    return image;
}

// ExactMatch keeps the layout's exact millimetre size under its paper name instead of snapping to
// a standard size. Zero margins let the page coordinates start at the paper's corner.
QPageLayout ReportPageLayout(const ReportPage& page) {
    const QPageSize size(QSizeF(page.width / 1000.0, page.height / 1000.0), QPageSize::Millimeter, page.paper,
                         QPageSize::ExactMatch);
    return QPageLayout(
        size, page.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

double ScreenPixelsPerInch() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96.0;
}
