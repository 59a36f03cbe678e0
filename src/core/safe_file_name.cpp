/*
 * Replaces characters one for one, so the result is as long as the code; a code with no unsafe
 * character and no leading dot comes back unchanged.
 */
#include "core/safe_file_name.h"

namespace {

bool isUnsafe(QChar c) {
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || unsafe.contains(c);
}

} // namespace

QString SafeFileNameFromCode(const QString& code) {
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String(".."))
        return QString();
    QString name = code;
    for (QChar& c : name)
        if (isUnsafe(c))
            c = '_';
    // Only the first character changes: "..x" becomes "_.x".
    if (name.startsWith(u'.'))
        name[0] = '_';
    return name;
}
