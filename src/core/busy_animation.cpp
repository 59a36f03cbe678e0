/*
 * Draws twelve dots on a ring and advances a frame counter every 80 ms while the widget is shown,
 * so the brightest dot steps around the ring. Each show restarts from frame 0, and hiding stops
 * the timer.
 */
#include "core/busy_animation.h"

#include <QPainter>
#include <QTimerEvent>

namespace {
constexpr int kDots = 12;
constexpr int kFrameMilliseconds = 80;
} // namespace

BusyAnimation::BusyAnimation(QWidget* parent) : QWidget(parent) {}

void BusyAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // The smaller side sets the radius so the ring fits. Each dot's centre sits one dot radius
    // inside it, so the dot's edge touches the widget's edge.
    const qreal radius = std::min(width(), height()) / 2.0;
    const qreal dot = radius / 5.0;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kDots; ++i) {
        // age counts the steps since dot i was the current frame; adding kDots keeps the left side
        // of % non-negative. For frame 2 and dot 5: (2 - 5 + 12) % 12 = 9, giving alpha 1 - 9/12 =
        // 0.25.
        const int age = (m_frame - i + kDots) % kDots;
        QColor colour(0x1E, 0x5A, 0xC8);
        colour.setAlphaF(1.0 - age / qreal(kDots));
        painter.setBrush(colour);
        painter.save();
        painter.rotate(i * 360.0 / kDots);
        painter.drawEllipse(QPointF(0, -(radius - dot)), dot, dot);
        painter.restore();
    }
}

void BusyAnimation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_frame = 0;
    m_timer.start(kFrameMilliseconds, this);
}

void BusyAnimation::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

void BusyAnimation::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_frame = (m_frame + 1) % kDots;
    update();
}
