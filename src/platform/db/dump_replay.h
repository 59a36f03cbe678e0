#pragma once
// SQL dumps read back as the restore reads them, on bytes in the dump's character set, never decoded:
// each line trimmed of bytes up to 0x20, "--" lines emptied, lines joined with nothing, a statement
// complete when a line's first ";" is its last character. The joined text is split at every ";"
// outside quotes, back quotes and comments. Statements that would leave the session's database or
// drop one (USE, also as the client's command without ";", CREATE [OR REPLACE] or DROP DATABASE or
// SCHEMA, also inside "/*!" and "/*M!" comments) are dropped silently, and a leading "INSERT DELAYED"
// becomes "INSERT". Any other statement that the command-line client would take as a command of its
// own (a backslash command outside quotes and comments, or a command word such as "system" or
// "source" starting it) is refused: never sent, never written for the client. As in the client, a
// line that starts a statement with a command and holds no ";" is that command alone.
#include "platform/db/connection.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

using DumpLineHandler = std::function<void(qint64 lineNumber)>;

struct DumpStatement {
    QByteArray text; // without its ";"
    qint64 line = 0; // the dump's line on which it begins, from 1
    // A command of the client program; refused.
    bool clientCommand = false;
};

class DumpStatementReader {
public:
    explicit DumpStatementReader(QIODevice& dump, DumpLineHandler onLine = {});
    // The next statement; false at the end of the dump.
    bool Next(DumpStatement& statement);
    qint64 LinesRead() const { return m_lines; }
    // Text after the last complete statement; empty when there is none. Valid at the end.
    const QByteArray& Leftover() const { return m_buffer; }

private:
    bool readLine();

    QIODevice& m_dump;
    DumpLineHandler m_onLine;
    QByteArray m_buffer;
    qint64 m_bufferLine = 0;
    std::deque<DumpStatement> m_ready;
    qint64 m_lines = 0;
};

// The statement's text split at every ";" outside quotes, back quotes and comments; blank parts dropped.
QList<QByteArray> SplitDumpStatements(const QByteArray& text);
// The statement as the restore sends it; empty when it is dropped.
QByteArray RewriteDumpStatement(const QByteArray& statement);
// Whether the command-line client would run a command of its own for the statement, as it reads it
// on a line of its own: a backslash command outside quotes and comments ("\N" is a NULL, "\-" the
// sandbox switch of the client's own dumps) or a command word at its start.
bool IsClientCommand(const QByteArray& statement);
// Whether the statement is a client command from its start, so that it holds no statement for the server.
bool StartsWithClientCommand(const QByteArray& statement);
// The memo line of a refused client command, naming the dump's line.
QString ClientCommandRefusal(const DumpStatement& statement, const CharsetCodec& codec);
// Names after "DROP TABLE [IF EXISTS]", back quotes removed; empty for any other statement.
QList<QByteArray> DroppedTableNames(const QByteArray& statement);

struct DumpSurvey {
    qint64 lines = 0;
    qint64 longestStatement = 0; // bytes
    // Tables named by the dump's DROP TABLE statements, as written (back quotes removed).
    QList<QByteArray> droppedTables;
};
DumpSurvey SurveyDump(QIODevice& dump);

enum class ReplayErrors { GoOn, StopAtFirst };

struct ReplayOutcome {
    qint64 executed = 0;
    // The server's text of each refused statement.
    QStringList refusals;
    QByteArray leftover;
};

using DumpStatementHandler = std::function<void(const DumpStatement& statement)>;

// Sends every statement with Connection::ExecuteBytes, each first passed to onStatement. A refusal
// (the server's, or a client command's memo line) is passed to onRefusal and the next statement runs,
// or the replay ends there (StopAtFirst); it also ends when the session is gone.
ReplayOutcome ReplayDump(Connection& connection, QIODevice& dump, ReplayErrors errors,
                         const std::function<void(const QString& serverText)>& onRefusal = {},
                         const DumpLineHandler& onLine = {}, const DumpStatementHandler& onStatement = {});

// Writes the statements one a line, each ending in ";", as the input of the command-line client;
// each statement is passed to onStatement first, a client command then left out. Returns the text
// left unrun at the dump's end. Throws std::runtime_error when out refuses bytes.
QByteArray WriteClientInput(QIODevice& dump, QIODevice& out, const DumpLineHandler& onLine = {},
                            const DumpStatementHandler& onStatement = {});
