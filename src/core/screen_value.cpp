#include "core/screen_value.h"

#include <QMetaProperty>

#include <stdexcept>

void SetScreenValue(QObject& target, const char* name, const QVariant& value) {
    const QMetaObject& meta = *target.metaObject();
    const int index = meta.indexOfProperty(name);
    if (index < 0)
        throw std::logic_error(std::string(meta.className()) + " declares no property " + name);
    if (!meta.property(index).write(&target, value))
        throw std::logic_error(std::string("The property ") + name + " of " + meta.className() +
                               " does not take a value of type " + value.typeName());
}
