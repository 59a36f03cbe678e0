#pragma once
// Hands a value to a screen through one of its declared properties.
#include <QObject>
#include <QVariant>

// Declares a property of this one object, for a class that serves several screens each naming its
// value differently; the initial value gives the property's type.
void DeclareScreenValue(QObject& target, const char* name, const QVariant& initial);

// Sets the Q_PROPERTY name of the target, or the property that the object declared for itself.
// Throws std::logic_error naming the class and the property when neither declares the name or the
// property does not take the value.
void SetScreenValue(QObject& target, const char* name, const QVariant& value);
