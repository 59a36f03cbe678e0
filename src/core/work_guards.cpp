/*
 * Disables a screen's widgets while a ScreenBusy guard lives and keeps a static list of live
 * guards so IsBusy can tell whether any guard covers a screen. The constructor disables the
 * widgets, skipping excepted controls and the ancestors that hold them. The destructor leaves the
 * list, re-enables what the guard disabled, and then applies any states set by restoreAs.
 * RemoveWhenDone deletes its file when it is destroyed.
 */
#include "core/work_guards.h"

#include <QFile>

#include <algorithm>

namespace {

// The guards alive now, innermost last; screens live in the GUI thread only.
QList<const ScreenBusy*>& liveGuards() {
    static QList<const ScreenBusy*> guards;
    return guards;
}

bool containsAny(const QWidget& widget, const QList<QWidget*>& parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const QWidget* part) { return part && widget.isAncestorOf(part); });
}

} // namespace

ScreenBusy::ScreenBusy(const QList<QWidget*>& widgets, const QList<QWidget*>& except) {
    for (QWidget* widget : widgets) {
        m_widgets.append(widget);
        disable(widget, except);
    }
    liveGuards().append(this);
}

ScreenBusy::~ScreenBusy() {
    liveGuards().removeOne(this);
    // QPointer skips widgets deleted in the meantime. Re-enabling runs before m_endStates, so a
    // state set by restoreAs has the last word.
    for (const QPointer<QWidget>& widget : m_disabled)
        if (widget)
            widget->setEnabled(true);
    for (const EndState& end : m_endStates)
        if (end.widget)
            end.widget->setEnabled(end.enabled);
}

// A widget that holds an excepted control stays enabled itself; its other children are disabled.
void ScreenBusy::disable(QWidget* widget, const QList<QWidget*>& except) {
    if (except.contains(widget))
        return;
    if (containsAny(*widget, except)) {
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            disable(child, except);
        return;
    }
    // A widget that is already disabled is not recorded, so the guard never enables something it
    // did not disable.
    if (!widget->isEnabled())
        return;
    widget->setEnabled(false);
    m_disabled.append(widget);
}

void ScreenBusy::restoreAs(QWidget* widget, bool enabled) {
    // Taking the widget out of m_disabled keeps the destructor from enabling it before its end
    // state is applied.
    m_disabled.removeAll(widget);
    m_endStates.append({widget, enabled});
}

bool ScreenBusy::holds(const QWidget& screen) const {
    return std::any_of(m_widgets.begin(), m_widgets.end(), [&](const QPointer<QWidget>& widget) {
        // A guard covers a screen when one of its widgets is the screen itself, inside it, or
        // contains it.
        return widget && (widget == &screen || screen.isAncestorOf(widget) || widget->isAncestorOf(&screen));
    });
}

bool ScreenBusy::IsBusy(const QWidget& screen) {
    const QList<const ScreenBusy*>& guards = liveGuards();
    return std::any_of(guards.begin(), guards.end(),
                       [&](const ScreenBusy* guard) { return guard->holds(screen); });
}

RemoveWhenDone::~RemoveWhenDone() { QFile::remove(m_path); }
