#pragma once
// The login against the archive table zev_user.
#include "platform/db/connection.h"

#include <QString>

#include <optional>

// The password's MD5 digest as 32 lower-case hexadecimal digits, over its bytes in the session's
// character set (equal to the server's md5() of the same text); nothing when the set cannot carry
// a character of it.
std::optional<QString> PasswordDigest(const Connection& session, const QString& password);

enum class LoginResult { UnknownUser, WrongPassword, Accepted };

struct LoginCheck {
    LoginResult result = LoginResult::UnknownUser;
    QString userName;   // as stored
    QString userTypeId; // as text
};

// Looks the user up in zev_user of the archive. The name compares by the database's collation; the
// stored digest must equal the password's digest exactly (an upper-case digest never does). Only the
// digest reaches the server. Throws DbError when the archive cannot be read.
LoginCheck CheckLogin(const QString& userName, const QString& password);

// user_type_name of the type in zev_user_type; empty when there is none or it cannot be read.
QString UserTypeName(const QString& userTypeId);
