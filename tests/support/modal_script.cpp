/*
 * A ModalScript held in one global for the running test: expect queues class names with drivers,
 * and the interceptor installed by InstallTestModalScript routes every modal screen to run.
 * RemoveTestModalScript fails the test for each expected screen that never opened, so expectations
 * must be queued before the code that opens the screens.
 */
#include "tests/support/modal_script.h"

#include "platform/ui/dialog_service.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<ModalScript> g_script;
}

void ModalScript::expect(const QString& className, Driver driver) {
    m_expected.append({className, std::move(driver)});
}

int ModalScript::run(QDialog& screen) {
    const QString className = QString::fromLatin1(screen.metaObject()->className());
    m_opened.append(className);
    // Only the front of the queue can match, so screens must open in the order they were expected;
    // the screen is recorded as opened either way.
    if (m_expected.isEmpty() || m_expected.first().className != className) {
        ADD_FAILURE() << "unscripted modal screen: " << className.toStdString();
        return mrCancel;
    }
    const Expected next = m_expected.takeFirst();
    // An expectation without a driver closes the screen with Cancel.
    return next.driver ? next.driver(screen) : mrCancel;
}

QStringList ModalScript::pending() const {
    QStringList names;
    for (const Expected& e : m_expected)
        names.append(e.className);
    return names;
}

ModalScript& Modals() { return *g_script; }

void InstallTestModalScript() {
    g_script = std::make_unique<ModalScript>();
    SetModalInterceptor([](QDialog& screen) { return g_script->run(screen); });
}

// Unhooks the interceptor before checking pending expectations, then frees the script.
void RemoveTestModalScript() {
    SetModalInterceptor(nullptr);
    for (const QString& className : g_script->pending())
        ADD_FAILURE() << "expected modal screen was not opened: " << className.toStdString();
    g_script.reset();
}
