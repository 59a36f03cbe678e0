#pragma once
// Scripts the modal screens a test expects: each expected class gets a driver that returns the result.
// A screen that nothing scripted fails the test at once and returns Cancel without waiting.
#include "platform/ui/modal_screens.h"

#include <QStringList>

#include <functional>

class ModalScript {
public:
    using Driver = std::function<int(QDialog& screen)>;
    // The next modal screen must be of this class (its metaObject class name); the driver runs it.
    void expect(const QString& className, Driver driver);
    // Class names of every screen that was opened, in order.
    const QStringList& opened() const { return m_opened; }
    // Class names of expected screens that have not opened yet; the test fails when any remain.
    QStringList pending() const;
    int run(QDialog& screen);

private:
    struct Expected {
        QString className;
        Driver driver;
    };
    QList<Expected> m_expected;
    QStringList m_opened;
};

ModalScript& Modals();
void InstallTestModalScript();
void RemoveTestModalScript();
