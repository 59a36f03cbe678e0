#pragma once
// Parts the screens build their forms from: components made under their given names, the scan source
// list and the open dialog of "Load".
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QString>

class QComboBox;

template <typename W> W* WithName(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <typename W> W* Named(const char* name, QWidget* parent) { return WithName(new W(parent), name); }

// A component that the screen keeps hidden and gives no behaviour.
template <typename W> W* HiddenWithName(W* widget, const char* name) {
    widget->hide();
    return WithName(widget, name);
}

// A button that Enter in an edit, a date or a grid never presses: not auto-default. A screen whose
// button the Enter key presses makes it the default itself.
inline QPushButton* NewButton(const char* name, const QString& caption, QWidget* parent) {
    QPushButton* button = WithName(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

inline QLabel* NewLabel(const char* name, const QString& caption, QWidget* parent) {
    return WithName(new QLabel(caption, parent), name);
}

inline QLineEdit* NewReadOnlyEdit(const char* name, QWidget* parent) {
    QLineEdit* edit = Named<QLineEdit>(name, parent);
    edit->setReadOnly(true);
    return edit;
}

inline QAction* NewMenuItem(QMenu* menu, const char* name, const QString& caption) {
    return WithName(menu->addAction(caption), name);
}

// Fills the list anew with the names of the scan sources, each name once, each item holding its
// source's index; selects the item named `noted`, else the first. Returns the index of the selected
// source, -1 when there is none.
int FillScanSourceList(QComboBox& list, const QString& noted);

// The open dialog "JvOpenDialog1": the chosen file, empty when none was chosen or it is no file.
QString ChooseFileToLoad(QWidget* parent);
