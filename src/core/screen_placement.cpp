/*
 * Finds the outermost ancestor of a widget and places capture screens and dialogs against it:
 * pinned top left and sized from its size, or centred on it.
 */
#include "core/screen_placement.h"

namespace {

constexpr int kLower = 63;

} // namespace

QWidget* MainFormOf(const QWidget& widget) {
    // Starting at the parent means a widget with no parent yields nullptr, never itself.
    QWidget* top = widget.parentWidget();
    while (top && top->parentWidget())
        top = top->parentWidget();
    return top;
}

void PlaceCaptureScreen(QWidget& screen, int narrower) {
    const QWidget* main = MainFormOf(screen);
    if (!main)
        return;
    screen.move(0, 0);
    screen.resize(main->width() - narrower, main->height() - kLower);
}

void CentreOnMainForm(QWidget& dialog) {
    const QWidget* main = MainFormOf(dialog);
    if (main)
        dialog.move(main->geometry().center() - dialog.rect().center());
}
