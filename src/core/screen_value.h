#pragma once
// Hands a value to a screen through one of its declared properties.
#include <QObject>
#include <QVariant>

// Sets the Q_PROPERTY name of the target. Throws std::logic_error naming the class and the property
// when the class declares no such property or the property does not take the value.
void SetScreenValue(QObject& target, const char* name, const QVariant& value);
