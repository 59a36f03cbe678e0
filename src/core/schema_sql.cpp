/*
 * Reads the schema scripts from the Qt resource system; for the empty schema it checks the
 * administrator digest's form and then puts it in place of its placeholder.
 */
#include "core/schema_sql.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace {

QString readResource(const QString& path) {
    QFile file(path);
    // Throws std::runtime_error with the path when the resource is not compiled into the program.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing resource " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString EmptySchemaScript(const QString& adminPasswordDigest) {
    // The check runs before the resource is read, so only 32 lower-case hexadecimal characters
    // ever enter the SQL text; an upper-case digest or one of 31 characters throws.
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
    if (!digest.match(adminPasswordDigest).hasMatch())
        throw std::invalid_argument(
            "the administrator password digest must be 32 lower-case hexadecimal digits");
    // replace changes every occurrence of the placeholder in the script.
    return readResource(QStringLiteral(":/sql/empty_schema.sql"))
        .replace(QStringLiteral("@ADMIN_PASSWORD_MD5@"), adminPasswordDigest);
}

QString ExpectedTablesScript() {
    return readResource(QStringLiteral(":/sql/expected_tables.sql"));
}
