#pragma once
// SQL scripts in the layout of a MySQL dump: split into statements and run one by one.
#include <QString>
#include <QStringList>
#include <stdexcept>

// Runs one statement on a session. execute() throws an exception derived from std::exception whose
// what() is the server's error text (UTF-8) when the server refuses the statement.
class SqlExecutor {
public:
    virtual ~SqlExecutor() = default;
    virtual void execute(const QString& statement) = 0;
};

// A statement of a script refused by the server; what() is the server's text.
class SqlScriptError : public std::runtime_error {
public:
    SqlScriptError(int statementIndex, const QString& statement, const QString& serverText);

    int statementIndex() const { return m_index; }
    const QString& statement() const { return m_statement; }
    const QString& serverText() const { return m_serverText; }

private:
    int m_index;
    QString m_statement;
    QString m_serverText;
};

// Splits a script into its statements. A statement ends with ";" at the end of a line (outside quotes
// and comments); blank lines and lines beginning "--" between statements are dropped; the body of a
// CREATE FUNCTION/PROCEDURE/TRIGGER/EVENT runs to the ";" after its last END. Each statement is the
// script's text from its first character up to its terminating ";" (excluded), unchanged; text after
// the last ";" is a last statement.
QStringList SplitSqlScript(const QString& script);

// Executes the statements of the script in order and stops at the first one that fails, throwing
// SqlScriptError with the server's text. The statements before it stay done.
void RunSqlScript(SqlExecutor& executor, const QString& script);
