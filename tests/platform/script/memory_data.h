/*
 * Declares two in-memory test doubles for the script's data interfaces. MemoryDataset keeps a
 * MemoryTable of column names and value rows along with several pieces of state: a cursor
 * position, bof and eof flags, an editing state, a change counter and an active flag. It answers
 * field and record counts straight from the table. MemoryQuery owns a MemoryDataset as its result
 * and forwards every dataset call except open to it. It adds a shared string list for the
 * statement, a list of named parameters and a public log.
 */
#pragma once
// In-memory implementations of the script's data interfaces, for the tests.
#include "platform/script/script_data.h"
#include "platform/script/script_strings.h"

#include <QStringList>

// The dataset takes fieldCount from fields and recordCount from rows, so the two are counted
// independently. The tables in the tests give each row one value per field, in field order.
struct MemoryTable {
    QStringList fields;
    QList<QList<ScriptValue>> rows;
};

class MemoryDataset : public ScriptClientDataset {
public:
    // Defaults to an empty table, as fcds2 in the tests, which then gets its rows through setData.
    explicit MemoryDataset(MemoryTable table = {}) : m_table(std::move(table)) {}
    const MemoryTable& table() const { return m_table; }
    ScriptValue cell(int column) const;
    void setCell(int column, const ScriptValue& value);

    bool isActive() const override { return m_active; }
    void open() override;
    void close() override { m_active = false; }
    void first() override;
    void next() override;
    void prior() override;
    void last() override;
    bool eof() const override { return m_eof; }
    bool bof() const override { return m_bof; }
    std::shared_ptr<ScriptField> fieldByName(const QString& name) override;
    int fieldCount() const override { return int(m_table.fields.size()); }
    std::shared_ptr<ScriptField> field(int index) override;
    int recordCount() const override { return int(m_table.rows.size()); }
    void edit() override;
    void insert() override;
    void append() override;
    void post() override;
    void cancel() override;
    void deleteRecord() override;
    bool locate(const QString& keyFields, const QList<ScriptValue>& keyValues,
                ScriptLocateOptions options) override;
    ScriptValue data() const override;
    void setData(const ScriptValue& data) override;
    ScriptValue delta() const override;
    int changeCount() const override { return m_changes; }

private:
    void requireEditing() const;
    MemoryTable m_table;
    QList<ScriptValue> m_buffer;
    enum class State { Browse, Edit, Insert } m_state = State::Browse;
    // A fresh dataset sits on row 0 with bof set and eof clear, before any call to first().
    int m_row = 0;
    int m_changes = 0;
    // Starts true, so a dataset counts as active without open(). Of the inline members, only
    // close() clears it.
    bool m_active = true;
    bool m_eof = false;
    bool m_bof = true;
};

// A query over a fixed result; Open and ExecSQL record the statement and its parameters.
class MemoryQuery : public ScriptQuery {
public:
    explicit MemoryQuery(MemoryTable result = {});
    // Public so a test can compare the entries after a run.
    QStringList log;

    bool isActive() const override { return m_result->isActive(); }
    void open() override;
    void close() override { m_result->close(); }
    void first() override { m_result->first(); }
    void next() override { m_result->next(); }
    void prior() override { m_result->prior(); }
    void last() override { m_result->last(); }
    bool eof() const override { return m_result->eof(); }
    bool bof() const override { return m_result->bof(); }
    std::shared_ptr<ScriptField> fieldByName(const QString& name) override {
        return m_result->fieldByName(name);
    }
    int fieldCount() const override { return m_result->fieldCount(); }
    std::shared_ptr<ScriptField> field(int index) override { return m_result->field(index); }
    int recordCount() const override { return m_result->recordCount(); }
    void edit() override { m_result->edit(); }
    void insert() override { m_result->insert(); }
    void append() override { m_result->append(); }
    void post() override { m_result->post(); }
    void cancel() override { m_result->cancel(); }
    void deleteRecord() override { m_result->deleteRecord(); }
    bool locate(const QString& k, const QList<ScriptValue>& v, ScriptLocateOptions o) override {
        return m_result->locate(k, v, o);
    }
    std::shared_ptr<ScriptStrings> sql() override { return m_sql; }
    void execSql() override;
    std::shared_ptr<ScriptField> paramByName(const QString& name) override;

private:
    QString describe() const;
    // Created with the query and handed out by sql() as the same shared object, so a script's SQL
    // edits change the query's own lines.
    std::shared_ptr<QStringListStrings> m_sql = std::make_shared<QStringListStrings>();
    std::shared_ptr<MemoryDataset> m_result;
    // A list of name/field pairs, not a map, so parameters keep the order they were added in.
    QList<std::pair<QString, std::shared_ptr<ScriptField>>> m_params;
};
