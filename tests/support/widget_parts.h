#pragma once
// Screens driven by the tests: components found by name and mouse events sent to them.
#include <QEvent>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QWidget>

class QAction;

#include <stdexcept>
#include <string>

// The screen's component of that name and type; throws when there is none.
template <typename T> T* Part(const QWidget& screen, const char* name) {
    T* part = screen.findChild<T*>(QString::fromLatin1(name));
    if (!part)
        throw std::logic_error(std::string("no component ") + name);
    return part;
}

// A mouse event of the left button at a point of the widget; a move carries no button of its own.
void sendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons);

// Replaces the edit's text as typing does (one key event carrying the text, Thai included).
void TypeInto(QLineEdit* edit, const QString& text);

// Opens the widget's context menu at a point of it, as a right click does, and clicks the item in the menu
// that pops up. False, with the menu closed, when no shown menu holds the item.
bool ChooseFromContextMenu(QWidget& target, QPoint at, QAction* item);
