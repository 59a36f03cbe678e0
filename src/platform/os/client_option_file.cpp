/*
 * Writes a database client's login into a new option file that only its owner can read, and
 * removes that file when the ClientOptionFile is destroyed. The constructor picks a random unused
 * name in the private temporary folder and writes a [client] section with quoted values. On any
 * failure it closes and unlinks the file before throwing. The destructor unlinks the file by its
 * path, and Argument builds the option that points the client at it.
 */
#include "platform/os/client_option_file.h"

#include "platform/os/app_paths.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// A value in double quotes; the client reads \\, \", \n and \r back as the characters.
QByteArray Quoted(const QString& value) {
    QByteArray text = "\"";
    // The loop walks the UTF-8 bytes. Bytes of multibyte characters all have the high bit set, so
    // they never match the ASCII characters tested here.
    for (const char c : value.toUtf8()) {
        // For example, the value a"b becomes "a\"b".
        if (c == '\\' || c == '"')
            text += '\\';
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    return text + "\"";
}

std::runtime_error WriteError(const QString& path) {
    return std::runtime_error(QStringLiteral("เขียนแฟ้มตัวเลือกของโปรแกรมฐานข้อมูลไม่ได้ %1: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
}

// Creates a file of a new name with mode 0600; returns its descriptor.
int CreatePrivateFile(QString& path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The name uses 16 zero-filled hex digits, such as client-00000000000000ff.cnf.
        path =
            TempFolderWithSlash() +
            QStringLiteral("client-%1.cnf").arg(QRandomGenerator::system()->generate64(), 16, 16, QChar('0'));
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name clash tries another name. Any other error, or 16 clashes in a row, returns
        // -1 with errno set.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

[[noreturn]] void DiscardAndThrow(const QString& path, int fd) {
    // The message is built first because close and unlink may change errno.
    const std::runtime_error error = WriteError(path);
    if (fd >= 0)
        ::close(fd);
    ::unlink(QFile::encodeName(path).constData());
    throw error;
}

QByteArray Contents(const QString& user, const QString& password, const QString& host, int port) {
    QByteArray text = "[client]\nuser=" + Quoted(user) + "\npassword=" + Quoted(password) + "\n";
    // An empty host writes neither a socket nor a host line, and a port of 0 or less writes no
    // port line.
    if (host.startsWith('/'))
        text += "socket=" + Quoted(host) + "\n";
    else if (!host.isEmpty())
        text += "host=" + Quoted(host) + "\n";
    if (port > 0)
        text += "port=" + QByteArray::number(port) + "\n";
    return text;
}

} // namespace

ClientOptionFile::ClientOptionFile(const QString& user, const QString& password, const QString& host,
                                   int port) {
    const int fd = CreatePrivateFile(path_);
    // On failure, path_ holds the last name tried, so the error names it.
    if (fd < 0)
        throw WriteError(path_);
    if (!WriteAll(fd, Contents(user, password, host, port)))
        DiscardAndThrow(path_, fd);
    if (::close(fd) != 0)
        DiscardAndThrow(path_, -1);
}

ClientOptionFile::~ClientOptionFile() { ::unlink(QFile::encodeName(path_).constData()); }

QString ClientOptionFile::Argument() const { return QStringLiteral("--defaults-extra-file=") + path_; }
