/*
 * Writes a value into a named property of a QObject: a Q_PROPERTY through its meta-property, or a
 * dynamic property created earlier by DeclareScreenValue, whose current value fixes the type the
 * new value is converted to. Unknown names and values that cannot be written or converted throw
 * std::logic_error, so DeclareScreenValue must run before SetScreenValue for any name that is not
 * a Q_PROPERTY.
 */
#include "core/screen_value.h"

#include <QMetaProperty>

#include <stdexcept>

namespace {

std::logic_error Refused(const QMetaObject& meta, const char* name, const QVariant& value) {
    return std::logic_error(std::string("The property ") + name + " of " + meta.className() +
                            " does not take a value of type " + value.typeName());
}

// A property the object declared for itself: the value converted to its type.
void SetDeclaredValue(QObject& target, const char* name, const QVariant& value) {
    QVariant converted = value;
    if (!converted.convert(target.property(name).metaType()))
        throw Refused(*target.metaObject(), name, value);
    target.setProperty(name, converted);
}

} // namespace

void DeclareScreenValue(QObject& target, const char* name, const QVariant& initial) {
    // For a name that is not a Q_PROPERTY, setProperty adds a dynamic property; an invalid
    // QVariant here would remove it instead.
    target.setProperty(name, initial);
}

void SetScreenValue(QObject& target, const char* name, const QVariant& value) {
    const QMetaObject& meta = *target.metaObject();
    const int index = meta.indexOfProperty(name);
    if (index < 0) {
        if (!target.dynamicPropertyNames().contains(name))
            throw std::logic_error(std::string(meta.className()) + " declares no property " + name);
        SetDeclaredValue(target, name, value);
        return;
    }
    if (!meta.property(index).write(&target, value))
        throw Refused(meta, name, value);
}
