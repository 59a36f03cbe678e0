#pragma once
// 7z and zip archives over libarchive. A 7z backup holds one entry, written with compression
// "store"; entries are extracted by index, each under its base name into one folder only.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class PackError : public std::runtime_error {
public:
    explicit PackError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct ArchiveEntry {
    int index = 0; // from 0, in archive order
    QString name;  // as stored, folders included
    QString fileName;
    QString folder;
    qint64 size = 0;
    QDateTime modified;
    bool directory = false;
    // From a plain 7z header of one entry; empty otherwise.
    std::optional<quint32> attributes;
    std::optional<qint64> packedSize;
    std::optional<quint32> crc;
    QString method;
};

struct ArchiveEvents {
    std::function<void(const QString& file, qint64 size)> addFile{};
    std::function<void(const ArchiveEntry& entry)> listFile{};
    std::function<void(const QString& entry)> extractFile{};
    // Bytes of the whole run and of the current file.
    std::function<void(qint64 done, qint64 fileDone)> progress{};
};

// Writes the file as the one entry of a new 7z archive of mode 0600, under its base name, stored
// without compression. The archive is written under a hidden temporary name and renamed over an
// existing one. Throws PackError naming the archive.
void WriteSevenZip(const QString& archive, const QString& file, const ArchiveEvents& events = {});

// The entries of a 7z archive, each also given to listFile. Throws PackError.
QList<ArchiveEntry> ListSevenZip(const QString& archive, const ArchiveEvents& events = {});

struct ExtractOutcome {
    QStringList written; // full paths
    // A line naming each entry that was refused (no usable base name, not a regular file).
    QStringList refused;
};

// Extracts the entries of the indexes into the folder, each under its base name in a file of mode
// 0600, replacing a file of that name. Throws PackError when the archive cannot be read.
ExtractOutcome ExtractSevenZip(const QString& archive, const QList<int>& indexes, const QString& folder,
                               const ArchiveEvents& events = {});

// Extracts the zip's member whose base name is memberName (letter case ignored) into the folder under
// memberName. False when the zip holds no such regular file. Throws PackError.
bool ExtractZipMember(const QString& zip, const QString& memberName, const QString& folder);
