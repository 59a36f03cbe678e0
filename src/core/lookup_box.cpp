/*
 * The key stays held even when no item has it, and the box then shows nothing.
 */
#include "core/lookup_box.h"

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent) {}

void LookupBox::setEditValue(const QString& key) {
    m_value = key;
    setCurrentIndex(key.isEmpty() ? -1 : findData(key));
}
