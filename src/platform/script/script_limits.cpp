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
