#pragma once
// Where the capture and review screens and their dialogs open, relative to the main form: the outermost
// window above them (their openers pass it, or a screen it opened, as the parent).
#include <QWidget>

// The outermost ancestor of the widget; nullptr when it has no parent.
QWidget* MainFormOf(const QWidget& widget);

// The screen at the top left corner with a client area `narrower` pixels narrower and 63 pixels lower
// than the main form's; unchanged without a main form.
void PlaceCaptureScreen(QWidget& screen, int narrower);

// The dialog centred on the main form; unchanged without one.
void CentreOnMainForm(QWidget& dialog);
