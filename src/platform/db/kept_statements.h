#pragma once
// The statements a session keeps prepared for Connection::ExecutePrepared, by their text, so that a
// statement executed again is only executed. Internal to the connection layer.
#include <QByteArray>

#include <mysql.h>

// The statement kept prepared on the session for the text, made the most recently used; nullptr when
// none is kept.
MYSQL_STMT* KeptStatement(MYSQL* session, const QByteArray& text);
// Keeps a statement prepared on the session; the least recently used one is closed when too many are kept.
void KeepStatement(MYSQL* session, const QByteArray& text, MYSQL_STMT* statement);
// Closes a kept statement and lets it go (after its execution failed).
void ForgetStatement(MYSQL* session, MYSQL_STMT* statement);
// Closes the session's kept statements, then the session.
void CloseSession(MYSQL* session);
