/*
 * Builds the text of ScriptError (the message, plus " at line N" when the line is positive) and
 * creates ScriptException objects that record g_scriptLocation when they are constructed. toError
 * turns an exception still in flight into the ScriptError the host sees, keeping its script class
 * name.
 */
#include "platform/script/script_error.h"

#include "platform/script/script_object.h"

#include <new>

namespace {

std::string describe(const QString& message, int line) {
    const QString text = line > 0 ? QStringLiteral("%1 at line %2").arg(message).arg(line) : message;
    return text.toStdString();
}

QString currentUnit() { return g_scriptLocation.unit ? *g_scriptLocation.unit : QString(); }

// An unknown class name falls back to the base Exception class.
std::shared_ptr<ScriptExceptionObject> makeObject(const QString& className, const QString& message) {
    const ScriptClass* cls = FindScriptClass(className);
    if (!cls)
        cls = &ScriptClassNamed(QStringLiteral("Exception"));
    return std::make_shared<ScriptExceptionObject>(*cls, message);
}

} // namespace

ScriptError::ScriptError(const QString& message, int line, const QString& unitName,
                         const QString& exceptionClass)
    : std::runtime_error(describe(message, line)), m_message(message), m_line(line), m_unit(unitName),
      m_exceptionClass(exceptionClass) {}

void ThrowScriptError(const QString& message) {
    throw ScriptError(message, g_scriptLocation.line, currentUnit());
}

QString ForeignErrorMessage(const std::exception& error) {
    const QString what = QString::fromUtf8(error.what());
    // A failed allocation gets a fixed localized text with the original what() in parentheses;
    // other errors pass what() through as UTF-8.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("หน่วยความจำไม่พอ (%1)").arg(what);
    return what;
}

ScriptException::ScriptException(const QString& className, const QString& message)
    : ScriptException(makeObject(className, message)) {}

// The line and unit are taken at construction, not at catch time. m_what holds its own copy so
// what() keeps a stable pointer.
ScriptException::ScriptException(std::shared_ptr<ScriptExceptionObject> object)
    : m_object(std::move(object)), m_line(g_scriptLocation.line), m_unit(currentUnit()),
      m_what(m_object->message().toStdString()) {}

ScriptError ScriptException::toError() const {
    return ScriptError(m_object->message(), m_line, m_unit, m_object->scriptClass().name());
}
