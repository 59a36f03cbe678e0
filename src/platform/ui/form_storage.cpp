/*
 * Saves chosen widget properties of a form to an ini section when the form is hidden, and restores
 * them when it is shown. Each stored name has the form component.Property. resolve finds the named
 * child and its Qt property, and the ini key is the same name with the dot replaced by an
 * underscore. Boolean properties use the ini file's bool reader and writer; all other properties
 * are stored as strings. The object is a child of the form, so it lives as long as the form does.
 */
#include "platform/ui/form_storage.h"

#include "platform/ui/dialog_service.h"

#include <QComboBox>
#include <QEvent>
#include <QMetaProperty>
#include <QWidget>

namespace {

struct StoredProperty {
    QObject* component = nullptr;
    QByteArray qtName; // name of the Qt property behind the stored one
};

// "Text" of a combo box is its current text; other names map to the Qt property of the same name
// with a lower-case first letter ("Checked" -> "checked").
StoredProperty resolve(QWidget* form, const QString& storedProp) {
    const QStringList parts = storedProp.split('.');
    // A name without exactly one dot resolves to no component, so restore and save skip it.
    if (parts.size() != 2)
        return {};
    // findChild searches all descendants by object name, and the first match wins.
    QObject* component = form->findChild<QObject*>(parts.at(0));
    if (!component)
        return {};
    QString name = parts.at(1);
    if (name == QLatin1String("Text") && qobject_cast<QComboBox*>(component))
        name = QStringLiteral("currentText");
    else if (!name.isEmpty())
        name[0] = name.at(0).toLower();
    return {component, name.toLatin1()};
}

bool isBoolProperty(const QObject* component, const QByteArray& name) {
    const QMetaObject* meta = component->metaObject();
    const int index = meta->indexOfProperty(name.constData());
    // A property the class does not declare counts as not boolean.
    return index >= 0 && meta->property(index).metaType().id() == QMetaType::Bool;
}

} // namespace

FormStorage::FormStorage(QWidget* form, IniFile* ini, QString storagePath, QStringList storedProps)
    : QObject(form), m_form(form), m_ini(ini), m_storagePath(std::move(storagePath)),
      m_storedProps(std::move(storedProps)) {
    form->installEventFilter(this);
}

QString FormStorage::keyOf(const QString& storedProp) {
    QString key = storedProp;
    // A stored name such as "Edit1.Text" is kept under the key "Edit1_Text".
    return key.replace('.', '_');
}

void FormStorage::restore() {
    for (const QString& storedProp : m_storedProps) {
        const StoredProperty property = resolve(m_form, storedProp);
        const QString key = keyOf(storedProp);
        // A key missing from the ini leaves the widget's current value, so a first run keeps the
        // form's own defaults.
        if (!property.component || !m_ini->valueExists(m_storagePath, key))
            continue;
        if (isBoolProperty(property.component, property.qtName))
            property.component->setProperty(property.qtName, m_ini->readBool(m_storagePath, key, false));
        else
            property.component->setProperty(property.qtName, m_ini->readString(m_storagePath, key));
    }
}

void FormStorage::save() {
    for (const QString& storedProp : m_storedProps) {
        const StoredProperty property = resolve(m_form, storedProp);
        if (!property.component)
            continue;
        const QVariant value = property.component->property(property.qtName);
        // An unknown property name gives an invalid QVariant, which is skipped rather than
        // written.
        if (!value.isValid())
            continue;
        if (isBoolProperty(property.component, property.qtName))
            m_ini->writeBool(m_storagePath, keyOf(storedProp), value.toBool());
        else
            m_ini->writeString(m_storagePath, keyOf(storedProp), value.toString());
    }
}

bool FormStorage::eventFilter(QObject* watched, QEvent* event) {
    // Only Show and Hide events sent by the application are handled, not spontaneous ones from the
    // window system. Errors become the error box instead of leaving the event handler.
    if (watched == m_form && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            GuardHandler([this] { restore(); });
        else if (event->type() == QEvent::Hide)
            GuardHandler([this] { save(); });
    }
    // The event is always passed on; the filter only watches.
    return QObject::eventFilter(watched, event);
}
