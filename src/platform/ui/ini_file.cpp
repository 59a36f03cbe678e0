/*
 * Keeps an in-memory copy of the INI file as a list of sections of lines, and rereads it through
 * refresh() whenever the file's stamp (existence, inode, size, modification time) differs from the
 * one last seen. Every read goes through find(), which calls refresh() first. Every write calls
 * refresh(), edits the lines, serializes the whole file and writes it atomically, then records the
 * new stamp so its own write is not parsed again. Section zero has no name and holds the lines
 * before the first header, and lookups skip it.
 */
#include "platform/ui/ini_file.h"

#include "platform/os/atomic_file.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// Section and key names are matched this way everywhere, so "Main" and "MAIN" are the same
// section.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Each CRLF is replaced first, so it becomes one blank rather than two; "a\r\nb\nc" becomes "a b
// c" and the value stays on its own line.
QString oneLine(QString value) {
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    return value;
}

} // namespace

IniFile::IniFile(QString fileName, mode_t fileMode) : m_fileName(std::move(fileName)), m_fileMode(fileMode) {
    // Section zero exists from the start, so appends to last() during parsing and lines before any
    // header always have a place, even for a file that does not exist.
    m_sections.append(Section{});
}

// A missing file gives the default stamp, which equals the initial m_stamp, so a file that has
// never existed is never parsed.
IniFile::Stamp IniFile::stampOf(const QString& fileName) {
    struct stat info {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    // The modification time in nanoseconds, together with the inode and size, lets a rename that
    // replaces the file (new inode) or a rewrite within the same second count as a change.
    return {true, info.st_ino, info.st_size, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void IniFile::refresh() const {
    const Stamp now = stampOf(m_fileName);
    // An unchanged stamp keeps the parsed lines and any edits made through this object.
    if (now == m_stamp)
        return;
    QFile file(m_fileName);
    // A file that vanished or cannot be opened parses as empty, leaving only the unnamed section.
    parse(now.exists && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    m_stamp = now;
}

void IniFile::parse(const QByteArray& bytes) const {
    // Every earlier section is dropped, including edits that were not written.
    m_sections = {Section{}};
    QString text = QString::fromUtf8(bytes);
    // A leading byte order mark is removed so the first line's key or header is recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& raw = lines.at(i);
        // Splitting text that ends in a newline yields one empty last piece; dropping it stops
        // serialize from adding a blank line on every round trip. For example, "a=1\n" splits into
        // "a=1" and "", which gives one line.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString line = raw.trimmed();
        // "[ Main ]" gives the section name "Main". The whole trimmed line must start with '[' and
        // end with ']'.
        if (line.startsWith('[') && line.endsWith(']')) {
            m_sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A line that starts with '=' or ';', or has no '=', is kept verbatim and untrimmed as
        // text. Key and value are trimmed, so " k = v " gives key "k" and value "v".
        if (equals > 0 && !line.startsWith(';'))
            m_sections.last().lines.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed(), {}});
        else
            m_sections.last().lines.append({{}, {}, raw});
    }
}

QByteArray IniFile::serialize() const {
    QString text;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section& section = m_sections.at(i);
        // The unnamed section writes no header, only its lines.
        if (i > 0)
            text += '[' + section.name + "]\n";
        for (const Line& line : section.lines)
            text += (line.key.isEmpty() ? line.text : line.key + '=' + line.value) + '\n';
    }
    return text.toUtf8();
}

const IniFile::Line* IniFile::find(const QString& section, const QString& key) const {
    refresh();
    // Sections that share a name are searched in file order, and the first matching key in any of
    // them wins.
    for (qsizetype s = 1; s < m_sections.size(); ++s) {
        if (!sameName(m_sections.at(s).name, section))
            continue;
        for (const Line& line : m_sections.at(s).lines)
            if (!line.key.isEmpty() && sameName(line.key, key))
                return &line;
    }
    return nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return find(section, key) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Line* line = find(section, key);
    return line ? line->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString value = readString(section, key).toUpper();
    if (value == QLatin1String("TRUE") || value == QLatin1String("YES") || value == QLatin1String("Y"))
        return true;
    if (value == QLatin1String("FALSE") || value == QLatin1String("NO") || value == QLatin1String("N"))
        return false;
    return defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    refresh();
    // The value is trimmed because parse trims values; a value written with outer blanks would
    // otherwise read back different from what is compared at the next write.
    const QString stored = oneLine(value).trimmed();
    Section* target = nullptr;
    // The first section of that name is the target; a missing section is appended at the end of
    // the file.
    for (qsizetype s = 1; s < m_sections.size() && !target; ++s)
        if (sameName(m_sections[s].name, section))
            target = &m_sections[s];
    if (!target) {
        m_sections.append({section, {}});
        target = &m_sections.last();
    }
    Line* existing = nullptr;
    for (Line& line : target->lines)
        if (!existing && !line.key.isEmpty() && sameName(line.key, key))
            existing = &line;
    // Writing the value already stored leaves the file untouched.
    if (existing && existing->value == stored)
        return;
    if (existing) {
        existing->value = stored;
    } else {
        // a new key goes before the blank lines that end the section
        qsizetype at = target->lines.size();
        // For the lines "a=1", "", "", the walk stops at index 1, so the new key goes right after
        // "a=1" and the blank lines still separate it from the next header. A non-blank comment
        // line stops the walk.
        while (at > 0 && target->lines.at(at - 1).key.isEmpty() &&
               target->lines.at(at - 1).text.trimmed().isEmpty())
            --at;
        target->lines.insert(at, {key, stored, {}});
    }
    try {
        WriteFileAtomically(m_fileName, serialize(), m_fileMode);
    } catch (...) {
        m_stamp = Stamp{true, 0, -1, 0}; // what is on disk wins at the next access
        throw;
    }
    // The stamp of this object's own write is recorded, so the next access does not parse the file
    // again.
    m_stamp = stampOf(m_fileName);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}
