#pragma once
// Finding a window of the program by its class.
#include <QWidget>

// The first top-level window of the class or of a class derived from it: the active window first,
// then the others in the order Qt lists them; nullptr when there is none.
QWidget* FindOpenForm(const QMetaObject& formClass);

template <typename Form> Form* FindOpenForm() {
    return static_cast<Form*>(FindOpenForm(Form::staticMetaObject));
}
