#pragma once
// SQL dumps read back as the restore reads them, on bytes in the dump's character set, never decoded:
// each line trimmed of bytes up to 0x20, "--" lines emptied, lines joined with nothing, a statement
// complete when a line's first ";" is its last character. The joined text is split at every ";"
// outside quotes, back quotes and comments. Statements that would leave the session's database or
// drop one (USE, CREATE or DROP DATABASE or SCHEMA, also inside "/*!" and "/*M!" comments) are
// dropped, and a leading "INSERT DELAYED" becomes "INSERT".
#include "platform/db/connection.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

using DumpLineHandler = std::function<void(qint64 lineNumber)>;

class DumpStatementReader {
public:
    explicit DumpStatementReader(QIODevice& dump, DumpLineHandler onLine = {});
    // The next statement without its ";"; false at the end of the dump.
    bool Next(QByteArray& statement);
    qint64 LinesRead() const { return m_lines; }
    // Text after the last complete statement; empty when there is none. Valid at the end.
    const QByteArray& Leftover() const { return m_buffer; }

private:
    bool readLine();

    QIODevice& m_dump;
    DumpLineHandler m_onLine;
    QByteArray m_buffer;
    std::deque<QByteArray> m_ready;
    qint64 m_lines = 0;
};

// The statement's text split at every ";" outside quotes, back quotes and comments; blank parts dropped.
QList<QByteArray> SplitDumpStatements(const QByteArray& text);
// The statement as the restore sends it; empty when it is dropped.
QByteArray RewriteDumpStatement(const QByteArray& statement);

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

// Sends every statement with Connection::ExecuteBytes. A refusal is passed to onRefusal and the next
// statement runs, or the replay ends there (StopAtFirst); it also ends when the session is gone.
ReplayOutcome ReplayDump(Connection& connection, QIODevice& dump, ReplayErrors errors,
                         const std::function<void(const QString& serverText)>& onRefusal = {},
                         const DumpLineHandler& onLine = {});

// Writes the statements one a line, each ending in ";", as the input of the command-line client.
// Returns the text left unrun at the dump's end. Throws std::runtime_error when out refuses bytes.
QByteArray WriteClientInput(QIODevice& dump, QIODevice& out, const DumpLineHandler& onLine = {});
