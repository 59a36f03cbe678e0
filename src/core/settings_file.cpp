/*
 * Reads and edits INI files by scanning their lines on each call. Readers take the first matching
 * key in a matching section. The writer edits the lines in memory and replaces the whole file with
 * CRLF line ends.
 */
#include "core/settings_file.h"

#include "platform/os/atomic_file.h"

#include <QFile>
#include <QStringList>

namespace {

// A file that cannot be opened gives no lines, so readers fall back to their default and the
// writer starts an empty file; CRLF is folded to LF before splitting.
QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n'));
}

bool isSection(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Only the first "=" splits the line, and both key and value are trimmed: "  Port = 3306 " matches
// key "port" with value "3306".
bool isKey(const QString& line, const QString& key, QString* value) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

QString ReadIniString(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue) {
    bool inSection = false;
    for (const QString& line : readLines(path)) {
        QString name, value;
        if (isSection(line, &name))
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && isKey(line, key, &value))
            return value;
    }
    return defaultValue;
}

int ReadIniInteger(const QString& path, const QString& section, const QString& key, int defaultValue) {
    bool ok = false;
    // An empty or partly numeric value such as "12abc" fails toInt, so a missing key and a
    // malformed one both give the default.
    const int value = ReadIniString(path, section, key, QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

void WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value) {
    QStringList lines = readLines(path);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    // sectionEnd is -1 while the section is unseen, -2 once the key was replaced in place, and
    // otherwise the index just after the section's last non-blank line. Example: for
    // ["[A]","x=1","","[B]"] and key "y" in A, the scan stops at "[B]" with 2, giving
    // ["[A]","x=1","y=2","","[B]"].
    qsizetype sectionEnd = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name, old;
        if (isSection(lines[i], &name)) {
            if (inSection)
                break;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection && isKey(lines[i], key, &old)) {
            lines[i] = key + QLatin1Char('=') + value;
            sectionEnd = -2;
            break;
        } else if (inSection && !lines[i].trimmed().isEmpty()) {
            sectionEnd = i + 1;
        }
    }
    if (sectionEnd == -1)
        lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
    else if (sectionEnd >= 0)
        lines.insert(sectionEnd, key + QLatin1Char('=') + value);
    WriteFileAtomically(path, (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
}
