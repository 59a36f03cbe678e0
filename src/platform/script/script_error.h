#pragma once
// Errors of the script interpreter.
// ScriptError is what the host sees: a parse or bind error, an identifier nobody handles, or an
// exception the script did not catch; it names the line. ScriptException is a script-level exception
// in flight (raise, the runtime library, a host error): try/except sees it.
#include <QString>

#include <memory>
#include <stdexcept>

class ScriptExceptionObject;

class ScriptError : public std::runtime_error {
public:
    ScriptError(const QString& message, int line, const QString& unitName = {},
                const QString& exceptionClass = {});
    const QString& message() const { return m_message; }
    int line() const { return m_line; }
    const QString& unitName() const { return m_unit; }
    // The script exception's class when an uncaught exception ended the script, else empty.
    const QString& exceptionClass() const { return m_exceptionClass; }

private:
    QString m_message;
    int m_line;
    QString m_unit;
    QString m_exceptionClass;
};

// Where the interpreter is: the line of the statement being run and its unit.
struct ScriptLocation {
    int line = 0;
    const QString* unit = nullptr;
};
inline thread_local ScriptLocation g_scriptLocation;

// A fatal error at the current location.
[[noreturn]] void ThrowScriptError(const QString& message);

// The text of a C++ exception that is not the script's own (a failed allocation reads in Thai).
QString ForeignErrorMessage(const std::exception& error);

class ScriptException : public std::exception {
public:
    // A new exception object of the class (Exception, EConvertError, ...) at the current location.
    ScriptException(const QString& className, const QString& message);
    // Raises an existing exception object at the current location.
    explicit ScriptException(std::shared_ptr<ScriptExceptionObject> object);
    const char* what() const noexcept override { return m_what.c_str(); }
    const std::shared_ptr<ScriptExceptionObject>& object() const { return m_object; }
    int line() const { return m_line; }
    const QString& unitName() const { return m_unit; }
    ScriptError toError() const;

private:
    std::shared_ptr<ScriptExceptionObject> m_object;
    int m_line;
    QString m_unit;
    std::string m_what;
};
