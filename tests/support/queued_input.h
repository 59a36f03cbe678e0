#pragma once
// Keys as the window system hands them over: all queued at once, as keys typed faster than the screen
// answers, each delivered when the program lets pending messages run. A wait box that excludes user
// input holds them back as it holds real keys.
#include <QPoint>
#include <QString>

class QWidget;

// A press and a release per character of the text, for the focus widget of the widget's window.
void QueueTypedText(QWidget& window, const QString& text);
// A press and a release of the key, count times.
void QueueKeyPresses(QWidget& window, int key, int count = 1);
// Clicks of the left button at a point of the widget (two: a double-click).
void QueueMouseClicks(QWidget& target, QPoint at, int clicks);
// Lets events run until the window system's queue is empty.
void LetQueuedInputRun();
