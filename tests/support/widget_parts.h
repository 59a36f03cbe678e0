#pragma once
// Screens driven by the tests: components found by name and mouse events sent to them.
#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

class QAction;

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

// The centre of the check box that the view draws in the cell, in its viewport's coordinates.
QPoint CheckBoxCentre(const QAbstractItemView& view, const QModelIndex& index);

// A double-click as the window system delivers it: the first click's press and release, then the
// double-click event and its release.
void DoubleClick(QWidget* target, QPoint at);

// The cell editor that the view has open, nullptr when none is.
QLineEdit* OpenCellEditor(const QAbstractItemView& view);

// Opens the widget's context menu at a point of it, as a right click does, and clicks the item in the menu
// that pops up. False, with the menu closed, when no shown menu holds the item.
bool ChooseFromContextMenu(QWidget& target, QPoint at, QAction* item);
