#pragma once
// The option list of a connection: "key=value" entries in order; the last value of a key wins.
#include <QString>
#include <QStringList>

class ConnectionOptions {
public:
    // "key=value"; an entry without "=" sets the key to the empty text.
    void Add(const QString& entry);
    void Set(const QString& key, const QString& value) { Add(key + QLatin1Char('=') + value); }
    // The last value given to the key (keys compare without case), or the default.
    QString Value(const QString& key, const QString& defaultValue = QString()) const;
    // "true", "yes", "on" and "1" are true.
    bool Flag(const QString& key) const;
    // A whole number above 0, else the default.
    unsigned Seconds(const QString& key, unsigned defaultValue) const;
    const QStringList& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};
