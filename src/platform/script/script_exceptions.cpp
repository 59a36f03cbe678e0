/*
 * Registers the script class Exception, with a read-write Message and the constructors Create and
 * CreateFmt, and then the runtime library's exception classes. Each of those names Exception as
 * its base and adds no members of its own.
 */
#include "platform/script/script_exceptions.h"

#include "platform/script/script_format.h"
#include "platform/script/script_object.h"

void RegisterExceptionScriptClasses() {
    ScriptClass& exception = RegisterScriptClass(QStringLiteral("Exception"));
    ScriptClassBuilder<ScriptExceptionObject>(exception).property(
        QStringLiteral("Message"), [](ScriptExceptionObject& e) { return e.message(); },
        [](ScriptExceptionObject& e, const ScriptValue& v) { e.setMessage(v.toString()); });
    // Create uses only args[0] as the message; CreateFmt formats args[0] with the argument array
    // args[1] through ScriptFormat.
    exception.addConstructor(QStringLiteral("Create"), [](const ScriptClass& cls, const ScriptArgs& args) {
        return std::make_shared<ScriptExceptionObject>(cls, args[0].toString());
    });
    exception.addConstructor(QStringLiteral("CreateFmt"), [](const ScriptClass& cls, const ScriptArgs& args) {
        return std::make_shared<ScriptExceptionObject>(cls, ScriptFormat(args[0].toString(), args[1]));
    });
    for (const char* name : {"EConvertError", "EVariantError", "EDivByZero", "EZeroDivide", "ERangeError",
                             "EListError", "EInvalidCast"})
        RegisterScriptClass(QLatin1String(name), QStringLiteral("Exception"));
}
