/*
 * Checks a login by looking up the user name together with the MD5 digest of the password in
 * zev_user, and reads the name of a user type.
 */
#include "core/login_check.h"

#include "core/data_routines.h"
#include "platform/db/db_error.h"

#include <QCryptographicHash>

std::optional<QString> PasswordDigest(const Connection& session, const QString& password) {
    try {
        // Encode throws DbError when the session's character set cannot hold the text, and that
        // gives nullopt.
        const QByteArray bytes = session.Encode(password);
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    } catch (const DbError&) {
        return std::nullopt;
    }
}

LoginCheck CheckLogin(const QString& userName, const QString& password) {
    const std::optional<QString> digest = PasswordDigest(ArchiveConnection(), password);
    if (!digest)
        return {};
    ClientDataSet user;
    // The digest comes back as column fpassword beside the stored one, for the exact comparison
    // below.
    user.SetData(
        ArchiveGetDataSet(QStringLiteral("select zev_user.*, :fpassword as fpassword from zev_user "
                                         "where user_name = :user_name and user_password = :fpassword"),
                          {*digest, userName}));
    if (!user.Active() || user.RecordCount() == 0)
        return {};
    // The where clause compares by collation, which can accept a digest stored in another case;
    // this case-sensitive comparison reports that as WrongPassword.
    if (user.FieldByName(QStringLiteral("user_password")).AsString() !=
        user.FieldByName(QStringLiteral("fpassword")).AsString())
        return {LoginResult::WrongPassword, {}, {}};
    return {LoginResult::Accepted, user.FieldByName(QStringLiteral("user_name")).AsString(),
            user.FieldByName(QStringLiteral("user_type_id")).AsString()};
}

QString UserTypeName(const QString& userTypeId) {
    try {
        return ArchiveGetSqlValue(
                   QStringLiteral(
                       "select user_type_name from zev_user_type where user_type_id = :user_type_id"),
                   {userTypeId})
            .toString();
    } catch (const std::exception&) {
        return QString();
    }
}
