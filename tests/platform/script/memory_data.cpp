/*
 * Gives script tests an in-memory dataset and query. MemoryDataset keeps a table of rows with a
 * cursor, bof and eof flags, and a Browse, Edit or Insert state. Field objects read and write
 * through the dataset: they see the edit buffer while editing and the current row otherwise. post
 * writes the buffer back and counts the change, which delta reports, and MemoryQuery logs each
 * open or exec with its SQL and parameters before opening a fixed result table.
 */
#include "tests/platform/script/memory_data.h"

#include "platform/script/script_error.h"

#include <stdexcept>

namespace {

// Finds a field name without regard to case; returns -1 when it is absent.
int columnOf(const QStringList& fields, const QString& name) {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Holds a reference to its dataset and a column index, so it must not outlive the dataset, and it
// always reflects the dataset's current row or buffer.
class MemoryField : public ScriptField {
public:
    MemoryField(MemoryDataset& dataset, int column) : m_dataset(dataset), m_column(column) {}
    QString fieldName() const override { return m_dataset.table().fields.at(m_column); }
    ScriptValue value() const override { return m_dataset.cell(m_column); }
    void setValue(const ScriptValue& value) override { m_dataset.setCell(m_column, value); }

private:
    MemoryDataset& m_dataset;
    int m_column;
};

// A query parameter that stands alone: it stores its own value, which starts as null.
class MemoryParam : public ScriptField {
public:
    explicit MemoryParam(QString name) : m_name(std::move(name)) {}
    QString fieldName() const override { return m_name; }
    ScriptValue value() const override { return m_value; }
    void setValue(const ScriptValue& value) override { m_value = value; }

private:
    QString m_name;
    ScriptValue m_value = ScriptValue::null();
};

} // namespace

// While editing or inserting, reads come from the buffer, so unposted changes are visible; in
// Browse an empty table, where both bof and eof are set, throws.
ScriptValue MemoryDataset::cell(int column) const {
    if (m_state != State::Browse)
        return m_buffer.at(column);
    if (m_eof && m_bof)
        throw std::runtime_error("Dataset is empty");
    return m_table.rows.at(m_row).at(column);
}

// Writes reach only the buffer and go into the table at post; in Browse this throws.
void MemoryDataset::setCell(int column, const ScriptValue& value) {
    requireEditing();
    m_buffer[column] = value;
}

void MemoryDataset::requireEditing() const {
    if (m_state == State::Browse)
        throw std::runtime_error("Dataset not in edit or insert mode");
}

void MemoryDataset::open() {
    m_active = true;
    first();
}

// Both flags are set on an empty table, which is how cell detects one.
void MemoryDataset::first() {
    m_row = 0;
    m_bof = true;
    m_eof = m_table.rows.isEmpty();
}

// At the last row the cursor stays and eof is set, so a loop that runs until eof visits each row
// once.
void MemoryDataset::next() {
    m_bof = false;
    if (m_row + 1 < m_table.rows.size())
        ++m_row;
    else
        m_eof = true;
}

void MemoryDataset::prior() {
    m_eof = false;
    if (m_row > 0)
        --m_row;
    else
        m_bof = true;
}

// On an empty table the cursor stays at 0 with both flags set.
void MemoryDataset::last() {
    m_row = std::max(0, int(m_table.rows.size()) - 1);
    m_eof = true;
    m_bof = m_table.rows.isEmpty();
}

std::shared_ptr<ScriptField> MemoryDataset::fieldByName(const QString& name) {
    const int column = columnOf(m_table.fields, name);
    if (column < 0)
        throw std::runtime_error(QStringLiteral("Field '%1' not found").arg(name).toStdString());
    return std::make_shared<MemoryField>(*this, column);
}

std::shared_ptr<ScriptField> MemoryDataset::field(int index) {
    return std::make_shared<MemoryField>(*this, index);
}

// Copies the current row into the buffer, while insert starts a buffer of nulls, one per field.
void MemoryDataset::edit() {
    m_buffer = m_table.rows.at(m_row);
    m_state = State::Edit;
}

void MemoryDataset::insert() {
    m_buffer = QList<ScriptValue>(m_table.fields.size(), ScriptValue::null());
    m_state = State::Insert;
}

// Same as insert, so posting either one adds the row at the end.
void MemoryDataset::append() {
    insert();
}

// Edit replaces the current row; insert appends and moves the cursor to the new row. Either way
// both flags clear and the change count rises by one.
void MemoryDataset::post() {
    requireEditing();
    if (m_state == State::Edit) {
        m_table.rows[m_row] = m_buffer;
    } else {
        m_table.rows.append(m_buffer);
        m_row = int(m_table.rows.size()) - 1;
    }
    m_state = State::Browse;
    m_eof = m_bof = false;
    ++m_changes;
}

// The buffer is left as it is but no longer read, since reads in Browse come from the table.
void MemoryDataset::cancel() {
    m_state = State::Browse;
}

// The cursor keeps its index, which now holds the next row, or moves back one when the last row
// was removed.
void MemoryDataset::deleteRecord() {
    m_table.rows.removeAt(m_row);
    ++m_changes;
    m_row = std::min(m_row, int(m_table.rows.size()) - 1);
    m_eof = m_table.rows.isEmpty();
}

// keyFields is split on semicolons and paired with keyValues by position, both compared as text;
// partialKey matches a prefix. The first matching row becomes current, and with no match the
// cursor does not move.
bool MemoryDataset::locate(const QString& keyFields, const QList<ScriptValue>& keyValues,
                           ScriptLocateOptions options) {
    const QStringList keys = keyFields.split(QLatin1Char(';'));
    for (int row = 0; row < m_table.rows.size(); ++row) {
        bool match = true;
        for (int k = 0; k < keys.size() && match; ++k) {
            const QString cell = m_table.rows[row].at(columnOf(m_table.fields, keys[k])).toString();
            // value(k) gives a default value when fewer values than keys are passed.
            const QString wanted = keyValues.value(k).toString();
            const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            match = options.partialKey ? cell.startsWith(wanted, cs) : cell.compare(wanted, cs) == 0;
        }
        if (match) {
            m_row = row;
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// Packs a copy of the table into a script value; setData accepts only such a packet, replaces the
// table, resets the change count and moves to the first row.
ScriptValue MemoryDataset::data() const {
    return ScriptValue(std::make_shared<ScriptBox<MemoryTable>>(m_table));
}

void MemoryDataset::setData(const ScriptValue& data) {
    const auto box = std::dynamic_pointer_cast<ScriptBox<MemoryTable>>(data.toObject());
    if (!box)
        throw std::runtime_error("Not a data packet");
    m_table = box->value();
    m_changes = 0;
    first();
}

// Only the number of posts and deletions since the last setData, not the rows themselves.
ScriptValue MemoryDataset::delta() const {
    return m_changes;
}

MemoryQuery::MemoryQuery(MemoryTable result) : m_result(std::make_shared<MemoryDataset>(std::move(result))) {}

// Formats the trimmed SQL followed by name=value pairs in brackets, in the order the parameters
// were first asked for.
QString MemoryQuery::describe() const {
    QStringList params;
    for (const auto& [name, param] : m_params)
        params << name + QLatin1Char('=') + param->value().toString();
    return m_sql->text().trimmed() + QStringLiteral(" [") + params.join(QLatin1Char(',')) + QLatin1Char(']');
}

void MemoryQuery::open() {
    log << QStringLiteral("open ") + describe();
    m_result->open();
}

// Only writes to the log.
void MemoryQuery::execSql() {
    log << QStringLiteral("exec ") + describe();
}

// Known names match without regard to case; a new name must appear as ":name" in the SQL, also
// without regard to case, and is then created as null and kept.
std::shared_ptr<ScriptField> MemoryQuery::paramByName(const QString& name) {
    for (const auto& [n, param] : m_params)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return param;
    if (!m_sql->text().contains(QLatin1Char(':') + name, Qt::CaseInsensitive))
        throw std::runtime_error(QStringLiteral("Parameter '%1' not found").arg(name).toStdString());
    m_params.append({name, std::make_shared<MemoryParam>(name)});
    return m_params.last().second;
}
