/*
 * Queues key and mouse input through QWindowSystemInterface with asynchronous delivery, so events
 * reach the window as if they came from the platform and not by direct sending. Nothing is
 * delivered until LetQueuedInputRun spins the event loop, and every helper needs a shown window.
 */
#include "tests/support/queued_input.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <stdexcept>

namespace {

QWindow& windowOf(QWidget& widget) {
    // The top-level widget's window handle exists only once it is shown; without one the helper
    // throws.
    QWindow* window = widget.window()->windowHandle();
    if (!window)
        throw std::logic_error("keys need a shown window");
    return *window;
}

void queueKey(QWindow& window, int key, const QString& text) {
    using System = QWindowSystemInterface;
    // Each key is a press followed by a release, both with no modifiers.
    System::handleKeyEvent<System::AsynchronousDelivery>(&window, QEvent::KeyPress, key, Qt::NoModifier,
                                                         text);
    System::handleKeyEvent<System::AsynchronousDelivery>(&window, QEvent::KeyRelease, key, Qt::NoModifier,
                                                         text);
}

} // namespace

void QueueTypedText(QWidget& window, const QString& text) {
    for (const QChar c : text)
        queueKey(windowOf(window), c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
}

void QueueKeyPresses(QWidget& window, int key, int count) {
    for (int i = 0; i < count; ++i)
        queueKey(windowOf(window), key, QString());
}

void QueueMouseClicks(QWidget& target, QPoint at, int clicks) {
    using System = QWindowSystemInterface;
    QWindow& window = windowOf(target);
    // The local position is relative to the top-level widget that owns the window, and the global
    // one is the screen position of the same point.
    const QPointF local = target.mapTo(target.window(), at);
    const QPointF global = target.mapToGlobal(at);
    for (int i = 0; i < clicks; ++i) {
        // The press carries LeftButton as the held state; the release carries no held button, both
        // for the left button.
        System::handleMouseEvent<System::AsynchronousDelivery>(&window, local, global, Qt::LeftButton,
                                                               Qt::LeftButton, QEvent::MouseButtonPress);
        System::handleMouseEvent<System::AsynchronousDelivery>(&window, local, global, Qt::NoButton,
                                                               Qt::LeftButton, QEvent::MouseButtonRelease);
    }
}

void LetQueuedInputRun() {
    // Runs the loop until the window-system queue is empty, then one more pass handles events that
    // the delivered input posted.
    while (QWindowSystemInterface::windowSystemEventsQueued() > 0)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
