/*
 * Provides a small frameless, always-on-top please-wait box holding a busy animation and a label,
 * plus WaitStatusGuard. The guard creates, centres, shows and paints the box in its constructor
 * and closes it in its destructor. It owns the box through a unique_ptr, so the window is
 * destroyed together with the guard.
 */
#include "core/WaitStatusU.h"

#include "core/busy_animation.h"
#include "core/screen_centre.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kFramePen = 3;
} // namespace

TWaitStatusForm::TWaitStatusForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setupUi();
}

void TWaitStatusForm::setupUi() {
    setObjectName(QStringLiteral("WaitStatusForm"));
    setFixedSize(197, 77);
    setAutoFillBackground(true);

    Animate1 = new BusyAnimation(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setFixedSize(60, 60);
    Label1 = new QLabel(QStringLiteral("Loading...."), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Animate1);
    layout->addWidget(Label1, 1);
}

void TWaitStatusForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), kFramePen);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // Qt centres a pen of width 3 on the rectangle's edge. Insetting by 3/2 = 1 and pulling the
    // far edges in one more pixel keeps all three pixels of the frame inside the 197 by 77 widget.
    const int inset = kFramePen / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

WaitStatusGuard::WaitStatusGuard() : m_form(std::make_unique<TWaitStatusForm>()) {
    CentreOnScreen(*m_form);
    m_form->show();
    m_form->raise();
    // repaint paints at once instead of queueing a paint. processEvents then lets the window
    // appear before the caller's long work blocks the event loop. Excluding user input keeps
    // clicks and keys from running other handlers meanwhile.
    m_form->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitStatusGuard::~WaitStatusGuard() {
    m_form->close();
}
