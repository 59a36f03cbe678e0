/*
 * Centres a window's frame, decorations included, on the available area of the screen it is on.
 */
#include "core/screen_centre.h"

#include <QScreen>

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}
