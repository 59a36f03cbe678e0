/*
 * Keeps a process-wide map from class name to factory and one optional interceptor, both
 * function-local statics created on first use. OpenScreen by name creates the dialog through the
 * registry and hands it to the other overload, which runs ExecModal. The dialog is deleted when
 * its unique_ptr leaves scope, also when an exception passes. ExecModal calls the interceptor when
 * one is set, else exec().
 */
#include "platform/ui/modal_screens.h"

#include <QHash>

namespace {

QHash<QString, ScreenFactory>& registry() {
    static QHash<QString, ScreenFactory> factories;
    return factories;
}

ModalInterceptor& interceptor() {
    static ModalInterceptor current;
    return current;
}

} // namespace

// A second registration under the same name replaces the earlier factory.
void RegisterScreen(const QString& className, ScreenFactory factory) { registry().insert(className, std::move(factory)); }

bool IsScreenRegistered(const QString& className) { return registry().contains(className); }

std::unique_ptr<QDialog> CreateScreen(const QString& className, QWidget* parent) {
    const auto it = registry().constFind(className);
    // An unknown name gives nullptr without calling any factory.
    return it == registry().constEnd() ? nullptr : (*it)(parent);
}

void ClearScreenRegistry() { registry().clear(); }

// Setting an empty function switches back to plain exec().
void SetModalInterceptor(ModalInterceptor value) { interceptor() = std::move(value); }

int ExecModal(QDialog& screen) {
    if (const auto& intercept = interceptor())
        return intercept(screen);
    return screen.exec();
}

std::optional<int> OpenScreen(const QString& className, QWidget* parent) {
    auto screen = CreateScreen(className, parent);
    if (!screen)
        return std::nullopt;
    return OpenScreen(std::move(screen));
}

int OpenScreen(std::unique_ptr<QDialog> screen) { return ExecModal(*screen); }
