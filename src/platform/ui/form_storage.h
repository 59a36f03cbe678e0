#pragma once
// Remembered values of a screen: each stored property "Component.Property" lives in the INI section
// named by the storage path under the key "Component_Property". Values are restored when the screen
// is shown and saved when it is hidden or closed; booleans are written "TRUE"/"FALSE".
#include "platform/ui/ini_file.h"

#include <QObject>
#include <QStringList>

class QWidget;

class FormStorage : public QObject {
    Q_OBJECT
public:
    // The storage watches the form and is owned by it.
    FormStorage(QWidget* form, IniFile* ini, QString storagePath, QStringList storedProps);

    void restore();
    void save();

    static QString keyOf(const QString& storedProp);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_form;
    IniFile* m_ini;
    QString m_storagePath;
    QStringList m_storedProps;
};
