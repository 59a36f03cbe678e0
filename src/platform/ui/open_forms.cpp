/*
 * Looks up a top-level window whose class is, or derives from, a given class, checking the active
 * window before the list of top-level widgets.
 */
#include "platform/ui/open_forms.h"

#include <QApplication>

namespace {
bool isOfClass(const QWidget* widget, const QMetaObject& formClass) {
    // A null pointer or a widget that is not a window never matches; inherits() also accepts the
    // class itself.
    return widget && widget->isWindow() && widget->metaObject()->inherits(&formClass);
}
} // namespace

QWidget* FindOpenForm(const QMetaObject& formClass) {
    if (QWidget* active = QApplication::activeWindow(); isOfClass(active, formClass))
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (isOfClass(widget, formClass))
            return widget;
    return nullptr;
}
