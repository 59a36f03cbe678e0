#pragma once
// "Opens" a screen: create, exec, delete — also when an exception passes. Screens are found through
// a registry of factories filled by explicit registration calls; tests can intercept exec().
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

using ScreenFactory = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;

void RegisterScreen(const QString& className, ScreenFactory factory);
// Registers the class Screen, made with its parent only, under the name.
template <typename Screen> void RegisterScreenClass(const QString& className) {
    RegisterScreen(className, [](QWidget* parent) { return std::make_unique<Screen>(parent); });
}
bool IsScreenRegistered(const QString& className);
// Creates a registered screen, or nullptr when no factory is registered under the name.
std::unique_ptr<QDialog> CreateScreen(const QString& className, QWidget* parent);
void ClearScreenRegistry();

// An interceptor runs in place of exec(); it receives the screen and returns its modal result.
using ModalInterceptor = std::function<int(QDialog& screen)>;
void SetModalInterceptor(ModalInterceptor interceptor);

// Shows the screen modally (or hands it to the interceptor) and returns the modal result.
int ExecModal(QDialog& screen);

// Creates, shows and frees the named screen; nullopt when no screen is registered under the name.
std::optional<int> OpenScreen(const QString& className, QWidget* parent = nullptr);

// Shows and frees a screen made by the caller.
int OpenScreen(std::unique_ptr<QDialog> screen);
