/*
 * ScreenBusy disables only the widgets that were enabled and re-enables just those when it is
 * destroyed. RemoveWhenDone removes its file when it is destroyed.
 */
#include "capture/work_guards.h"

#include <QFile>

ScreenBusy::ScreenBusy(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets)
        if (widget->isEnabled()) {
            widget->setEnabled(false);
            m_disabled.append(widget);
        }
}

ScreenBusy::~ScreenBusy() {
    for (const QPointer<QWidget>& widget : m_disabled)
        if (widget)
            widget->setEnabled(true);
}

RemoveWhenDone::~RemoveWhenDone() { QFile::remove(m_path); }
