#pragma once
// The login of a database client program (mariadb, mariadb-dump), handed over in a private option
// file so that no process listing shows the password.
#include <QString>

class ClientOptionFile {
public:
    // Writes "[client]" with the user, the password, the host (a host beginning with "/" is the
    // server's socket) and the port when it is above 0, into a new file of mode 0600 in the private
    // temporary folder. Throws std::runtime_error naming the file when it cannot be written.
    ClientOptionFile(const QString& user, const QString& password, const QString& host, int port);
    ~ClientOptionFile();
    ClientOptionFile(const ClientOptionFile&) = delete;
    ClientOptionFile& operator=(const ClientOptionFile&) = delete;

    const QString& Path() const { return path_; }
    // "--defaults-extra-file=<path>": the client reads it only as its first argument.
    QString Argument() const;

private:
    QString path_;
};
