#pragma once
// The checks of the screen-fit tests: what does not fit on the desktop that --screen gives the
// offscreen platform, and the main window that the screens are opened from.
#include "core/zev_menu_u.h"

#include <QDialog>
#include <QLatin1StringView>
#include <QStringList>

#include <memory>

// A control outside the screen or its window, or a text of a label, button or field wider than the
// control that shows it; empty when everything fits.
QStringList Misfits(const QWidget& top);

// The main window as the program shows it, maximised, its start timer stopped.
class MainWindowOnScreen {
public:
    // Shows it; a failed expectation when the screen is still the platform's default.
    void show();
    void close();

    // The registered screen opened from the main window and shown.
    std::unique_ptr<QDialog> open(QLatin1StringView name);
    // The size of the capture and review screens: the main window's client area less these, at 0, 0.
    void expectSizeLess(const QWidget& screen, int narrower) const;

    std::unique_ptr<Tzev_menu_f> menu;
};

// A screen shown maximised: its frame covers the whole available screen.
void ExpectMaximised(const QWidget& screen);
