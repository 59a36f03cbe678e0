/*
 * Keeps a connection's option entries as written and answers lookups by scanning them from the
 * end, so a later entry for a key replaces an earlier one.
 */
#include "platform/db/connection_options.h"

#include <optional>

namespace {

std::optional<QString> lastValue(const QStringList& entries, const QString& key) {
    // Scanning backwards returns the last matching entry, e.g. "charset=a" then " CHARSET = b "
    // gives "b".
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const qsizetype eq = it->indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? *it : it->left(eq)).trimmed();
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : it->mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

void ConnectionOptions::Add(const QString& entry) { m_entries.append(entry); }

QString ConnectionOptions::Value(const QString& key, const QString& defaultValue) const {
    return lastValue(m_entries, key).value_or(defaultValue);
}

bool ConnectionOptions::Flag(const QString& key) const {
    // An absent key gives the empty text, which is false.
    const QString v = Value(key).toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("on") ||
           v == QLatin1String("1");
}

unsigned ConnectionOptions::Seconds(const QString& key, unsigned defaultValue) const {
    bool ok = false;
    const unsigned seconds = Value(key).toUInt(&ok);
    // "0", "-5" and "abc" all give the default.
    return ok && seconds > 0 ? seconds : defaultValue;
}
