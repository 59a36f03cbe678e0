/*
 * Guards script-built strings and lists against kScriptMaxLength, throwing a script ERangeError
 * that names the routine, the size and the cap.
 */
#include "platform/script/script_limits.h"

#include "platform/script/script_error.h"

void CheckScriptLength(qint64 length, const char* routine) {
    if (length <= kScriptMaxLength)
        return;
    throw ScriptException(QStringLiteral("ERangeError"),
                          QStringLiteral("ข้อความหรือรายการยาวเกินขีดจำกัด: %1, %2 > %3")
                              .arg(QLatin1String(routine))
                              .arg(length)
                              .arg(kScriptMaxLength));
}

void CheckScriptReplaceAll(const QString& text, const QString& from, const QString& to,
                           Qt::CaseSensitivity cs, const char* routine) {
    // An empty from or a replacement that does not grow is not checked. Otherwise, 10 characters
    // with 3 matches growing by 2 are checked as 16.
    if (!from.isEmpty() && to.size() > from.size())
        CheckScriptLength(text.size() + text.count(from, cs) * (to.size() - from.size()), routine);
}
