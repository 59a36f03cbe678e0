#pragma once
// A small UTF-8 INI file: "[section]" lines and "key=value" lines; section and key names compare
// without letter case. Every change is written back at once (temporary file + rename), and the file
// is read again whenever it has changed on disk. Lines that are neither stay as they are.
#include <QList>
#include <QString>

#include <sys/types.h>

class IniFile {
public:
    // The file is written with the mode (as open(2), less the umask).
    explicit IniFile(QString fileName, mode_t fileMode = 0666);

    const QString& fileName() const { return m_fileName; }

    bool valueExists(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // "TRUE", "YES", "Y" read as true and "FALSE", "NO", "N" as false, in any letter case;
    // anything else gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Line breaks in a value are written as blanks. Throws std::runtime_error when the file cannot
    // be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Written as "TRUE" or "FALSE".
    void writeBool(const QString& section, const QString& key, bool value);

private:
    struct Line {
        QString key; // empty for a line that is not "key=value"
        QString value;
        QString text; // the line as read, for lines that are not "key=value"
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };
    struct Stamp {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp stampOf(const QString& fileName);
    void refresh() const;
    void parse(const QByteArray& bytes) const;
    QByteArray serialize() const;
    const Line* find(const QString& section, const QString& key) const;

    QString m_fileName;
    mode_t m_fileMode;
    mutable QList<Section> m_sections; // the first one, without a name, holds lines before any section
    mutable Stamp m_stamp;
};
