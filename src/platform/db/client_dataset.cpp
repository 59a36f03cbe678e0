/*
 * Keeps an in-memory table of records together with a change log. Every record, deleted ones
 * included, stays in m_records with its status. m_natural lists the live records in arrival order,
 * and m_sorted, filled only when index fields are set, lists them in key order. The cursor is a
 * position in the current view. Edits go through a one-row buffer that Post folds back into a
 * record, GetDelta reports changes in the order they were first made, and MergeChangeLog accepts
 * them.
 */
#include "platform/db/client_dataset.h"

#include "platform/db/db_error.h"
#include "platform/db/provider.h"

#include <algorithm>

namespace {

[[noreturn]] void conversionError(const FieldDef& field, const DbValue& value, const char* kind) {
    throw DbError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                      .arg(value.toString(), QLatin1String(kind), field.name));
}

// An Int value passes through unchanged; any other value must convert through toInt, or the error
// names the field and the value.
DbValue toInteger(const FieldDef& field, const DbValue& value) {
    if (value.kind() == DbValue::Kind::Int)
        return value;
    bool ok = false;
    const qint64 v = value.toInt(&ok);
    if (!ok)
        conversionError(field, value, "integer");
    return DbValue(v);
}

DbValue toFloat(const FieldDef& field, const DbValue& value) {
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        conversionError(field, value, "floating point");
    return DbValue(v);
}

// Decimals are kept as text. A number becomes its string form; text is accepted when its trimmed
// form parses as a double and is stored trimmed, so " 12.50 " becomes "12.50".
DbValue toDecimal(const FieldDef& field, const DbValue& value) {
    if (value.isNumber())
        return DbValue(value.toString());
    bool ok = false;
    value.toString().trimmed().toDouble(&ok);
    if (!ok)
        conversionError(field, value, "decimal");
    return DbValue(value.toString().trimmed());
}

// A Time field keeps a Time value as it is, parses Text as an ISO time with milliseconds, and
// otherwise takes the time part of toDateTime. Date and DateTime fields need a valid toDateTime,
// and a Date field keeps only its date.
DbValue toDateKind(const FieldDef& field, const DbValue& value) {
    const QDateTime dt = value.toDateTime();
    if (field.type == FieldType::Time) {
        const QTime t = value.kind() == DbValue::Kind::Time ? value.toTime()
                        : value.kind() == DbValue::Kind::Text
                            ? QTime::fromString(value.toString(), Qt::ISODateWithMs)
                            : dt.time();
        if (!t.isValid())
            conversionError(field, value, "time");
        return DbValue(t);
    }
    if (!dt.isValid())
        conversionError(field, value, "date");
    return field.type == FieldType::Date ? DbValue(dt.date()) : DbValue(dt);
}

} // namespace

DbValue ConvertToField(const FieldDef& field, const DbValue& value) {
    // An empty value passes through unconverted for every field type.
    if (value.isEmpty())
        return value;
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return toInteger(field, value);
    case FieldType::Single:
    case FieldType::Float:
        return toFloat(field, value);
    case FieldType::BCD:
        return toDecimal(field, value);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return toDateKind(field, value);
    case FieldType::Blob:
    case FieldType::Bytes:
        return DbValue(value.toBytes());
    default:
        // Every other field type is stored as text.
        return value.kind() == DbValue::Kind::Text ? value : DbValue(value.toString());
    }
}

bool LocateMatches(const Row& row, const std::vector<int>& fields, const QList<DbValue>& values,
                   LocateOptions options) {
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t i = 0; i < fields.size(); ++i) {
        const DbValue& have = row[size_t(fields[i])];
        // A field that has no matching value is compared against Null, so it matches only an empty
        // cell.
        const DbValue want = i < size_t(values.size()) ? values[qsizetype(i)] : DbValue::Null();
        // An empty cell matches only an empty wanted value, and the other way round.
        if (have.isEmpty() || want.isEmpty()) {
            if (have.isEmpty() != want.isEmpty())
                return false;
        } else if (have.kind() == DbValue::Kind::Text || want.kind() == DbValue::Kind::Text) {
            // If either side is text, both are compared as strings. With partialKey the cell only
            // needs to start with the wanted text, so "Smithson" matches "Smi".
            const QString h = have.toString(), w = want.toString();
            if (options.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                return false;
        } else if (CompareValues(have, want) != 0) {
            return false;
        }
    }
    return true;
}

int CompareValues(const DbValue& a, const DbValue& b) {
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    if (a.isNumber() && b.isNumber()) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const auto k = a.kind();
    if (k == b.kind() &&
        (k == DbValue::Kind::Date || k == DbValue::Kind::DateTime || k == DbValue::Kind::Time)) {
        // Times are put on one fixed date so they compare as date-times. Both sides are then
        // compared as ISO strings, and that compare can return any negative or positive number,
        // not only -1 or 1.
        const QDateTime x =
            k == DbValue::Kind::Time ? QDateTime(QDate(2000, 1, 1), a.toTime()) : a.toDateTime();
        const QDateTime y =
            k == DbValue::Kind::Time ? QDateTime(QDate(2000, 1, 1), b.toTime()) : b.toDateTime();
        const QString xs = x.toString(Qt::ISODateWithMs), ys = y.toString(Qt::ISODateWithMs);
        return xs.compare(ys);
    }
    // Only bytes against bytes compare bytewise. Every other mix is compared as strings, with the
    // result clamped to -1, 0 or 1.
    if (k == DbValue::Kind::Bytes && b.kind() == DbValue::Kind::Bytes)
        return a.toBytes() < b.toBytes() ? -1 : a.toBytes() == b.toBytes() ? 0 : 1;
    const int c = a.toString().compare(b.toString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

const FieldDef& Field::Def() const {
    return m_dataSet->m_fields.at(m_index);
}

// A Field holds only the dataset and an index. Reading goes through currentValue, so while editing
// or inserting it sees the buffer.
DbValue Field::Value() const {
    return m_dataSet->currentValue(m_index);
}

// Writing goes through setBufferValue, so it needs Edit or Insert state and converts the value to
// the field's type.
void Field::SetValue(const DbValue& value) {
    m_dataSet->setBufferValue(m_index, value);
}

ClientDataSet::ClientDataSet(QObject* owner, const QString& name) : QObject(owner) {
    setObjectName(name);
}

void ClientDataSet::SetData(const DataPacket& packet) {
    // Copies the packet and passes the copy to the moving overload.
    SetData(DataPacket(packet));
}

void ClientDataSet::SetData(DataPacket&& packet) {
    // Close runs first, so a pending edit is dropped without being posted. An unassigned packet
    // leaves the dataset closed but still emits a change.
    Close();
    if (!packet.isAssigned()) {
        emit dataChanged();
        return;
    }
    m_fields = std::move(packet.fields);
    m_records.clear();
    m_records.reserve(packet.rows.size());
    // Each loaded row becomes an Unmodified record, which keeps it out of ChangeCount and GetDelta
    // until it changes.
    for (Row& row : packet.rows)
        m_records.push_back(DataSetRecord{std::move(row), {}, RecordStatus::Unmodified, {}, 0, false});
    m_state = DataSetState::Browse;
    rebuildNatural();
    // Index names stored while closed are resolved only here, once fields exist; an unknown name
    // throws after the records are already loaded.
    m_indexFields = fieldIndexes(m_indexFieldNames);
    sortView();
    First();
    emit dataChanged();
}

DataPacket ClientDataSet::Data() const {
    DataPacket packet;
    packet.fields = m_fields;
    packet.rows.reserve(m_natural.size());
    // Deleted records are not in m_natural, so the packet holds the current values of live rows in
    // arrival order, not in key order.
    for (int r : m_natural)
        packet.rows.push_back(m_records[size_t(r)].current);
    return packet;
}

void ClientDataSet::Open() {
    if (Active())
        return;
    // With a provider, opening always reloads from it. Without one, opening needs field
    // definitions that were set earlier.
    if (m_provider) {
        SetData(m_provider->GetRecords());
        return;
    }
    if (m_fields.isEmpty())
        throw DbError(QStringLiteral("%1: missing data provider or data packet").arg(objectName()));
    m_state = DataSetState::Browse;
    m_indexFields = fieldIndexes(m_indexFieldNames);
    First();
    emit dataChanged();
}

void ClientDataSet::Close() {
    // Both flags true describe the closed state. The signal is sent only if the dataset was open.
    const bool wasActive = Active();
    m_state = DataSetState::Inactive;
    m_records.clear();
    m_natural.clear();
    m_sorted.clear();
    m_buffer.clear();
    m_cursor = 0;
    m_eof = true;
    m_bof = true;
    if (wasActive)
        emit dataChanged();
}

void ClientDataSet::SetFieldDefs(const FieldDefs& fields) {
    Close();
    m_fields = fields;
}

Field ClientDataSet::Fields(int index) {
    if (index < 0 || index >= m_fields.size())
        throw DbError(QStringLiteral("%1: field index %2 out of range").arg(objectName()).arg(index));
    return Field(this, index);
}

Field ClientDataSet::FieldByName(const QString& name) {
    const int i = IndexOfField(m_fields, name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return Field(this, i);
}

std::optional<Field> ClientDataSet::FindField(const QString& name) {
    const int i = IndexOfField(m_fields, name);
    return i < 0 ? std::nullopt : std::optional<Field>(Field(this, i));
}

void ClientDataSet::requireActive() const {
    if (!Active())
        throw DbError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void ClientDataSet::requireBrowse(const char* operation) const {
    requireActive();
    if (m_state != DataSetState::Browse)
        throw DbError(QStringLiteral("%1: %2 is not allowed while editing")
                          .arg(objectName(), QLatin1String(operation)));
}

void ClientDataSet::setCursor(int position) {
    const int n = RecordCount();
    // The cursor is held within 0..n-1, and at 0 when there are no records, so it never indexes
    // past the view.
    m_cursor = n == 0 ? 0 : std::clamp(position, 0, n - 1);
}

void ClientDataSet::First() {
    setCursor(0);
    // After First, bof is true, and eof is true only when the dataset is empty. After Last, eof is
    // true even when records exist.
    m_eof = IsEmpty();
    m_bof = true;
}

void ClientDataSet::Next() {
    // Moving while editing or inserting posts the buffer first, so navigation keeps pending
    // changes. Next from the last record sets eof and leaves the cursor where it is.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        Post();
    m_bof = false;
    if (m_cursor + 1 < RecordCount())
        ++m_cursor;
    else
        m_eof = true;
}

void ClientDataSet::Prior() {
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        Post();
    // Prior clears eof unless the dataset is empty, and sets bof when the cursor is already at the
    // first position.
    m_eof = IsEmpty();
    if (m_cursor > 0)
        --m_cursor;
    else
        m_bof = true;
}

void ClientDataSet::Last() {
    setCursor(RecordCount() - 1);
    m_eof = true;
    m_bof = false;
}

void ClientDataSet::MoveTo(int position) {
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        Post();
    setCursor(position);
    m_eof = IsEmpty();
    m_bof = false;
}

DbValue ClientDataSet::currentValue(int field) const {
    requireActive();
    // While editing or inserting, the buffer is read even when the dataset is empty, since Insert
    // builds a buffer with no stored record behind it.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer.at(size_t(field));
    if (IsEmpty())
        return DbValue();
    return m_records[size_t(currentRecord())].current.at(size_t(field));
}

DbValue ClientDataSet::ValueAt(int position, int field) const {
    // Only Edit state reads the buffer, and only at the cursor position; every other position
    // reads the stored row through the view.
    if (m_state == DataSetState::Edit && position == m_cursor)
        return m_buffer.at(size_t(field));
    return m_records[size_t(view().at(size_t(position)))].current.at(size_t(field));
}

void ClientDataSet::setBufferValue(int field, const DbValue& value) {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    // Conversion happens before the store, so a bad value throws and leaves the buffer unchanged.
    // The touched flag records which fields were set.
    m_buffer[size_t(field)] = ConvertToField(m_fields[field], value);
    m_bufferTouched[size_t(field)] = true;
}

void ClientDataSet::Edit() {
    requireActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    // Editing an empty dataset becomes an insert.
    if (IsEmpty()) {
        Insert();
        return;
    }
    m_buffer = m_records[size_t(currentRecord())].current;
    // The current row is copied into the buffer and every touched flag is cleared, so Post sees
    // only the fields set after this point.
    m_bufferTouched.assign(m_fields.size(), false);
    m_state = DataSetState::Edit;
}

void ClientDataSet::startInsert(int position) {
    requireActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        Post();
    // A new row starts with unassigned values; Post turns any still unassigned into Null.
    m_buffer.assign(size_t(m_fields.size()), DbValue());
    m_bufferTouched.assign(m_fields.size(), false);
    m_insertPosition = position;
    m_state = DataSetState::Insert;
}

void ClientDataSet::Insert() {
    // Insert uses the cursor as the position and Append uses the count of live records; with index
    // fields, Post places the record by key instead.
    startInsert(IsEmpty() ? 0 : m_cursor);
}

void ClientDataSet::Append() {
    startInsert(int(m_natural.size()));
}

void ClientDataSet::Post() {
    if (m_state == DataSetState::Insert) {
        DataSetRecord record;
        record.current = std::move(m_buffer);
        for (DbValue& v : record.current)
            if (v.isUnassigned())
                v = DbValue::Null();
        record.assigned = m_bufferTouched;
        record.status = RecordStatus::Inserted;
        record.changeOrder = ++m_changeCounter;
        const int index = int(m_records.size());
        m_records.push_back(std::move(record));
        // Without index fields, the record goes into m_natural at the requested position, clamped
        // to its size. With index fields, it is appended there and placed in m_sorted by
        // upper_bound, after any equal keys.
        const size_t at = m_indexFields.empty()
                              ? size_t(std::min<int>(m_insertPosition, int(m_natural.size())))
                              : m_natural.size();
        m_natural.insert(m_natural.begin() + qsizetype(at), index);
        if (!m_indexFields.empty())
            placeInSorted(index);
        m_state = DataSetState::Browse;
        // The cursor lands on the new record in whichever view is in use.
        setCursor(m_indexFields.empty() ? int(at) : positionOfRecord(index));
        m_eof = false;
        m_bof = false;
        emit dataChanged();
        return;
    }
    if (m_state != DataSetState::Edit)
        return;
    const int index = currentRecord();
    DataSetRecord& record = m_records[size_t(index)];
    bool changed = false;
    // An edit counts as a change only if a touched field differs from the stored value; setting a
    // field to its present value changes nothing.
    for (size_t i = 0; i < m_buffer.size(); ++i)
        changed = changed || (m_bufferTouched[i] && !(m_buffer[i] == record.current[i]));
    if (changed) {
        // The first change to an Unmodified record saves its original and takes a change order,
        // which fixes its place in the delta. An inserted record keeps its Inserted status and
        // adds the new touched flags to its own.
        if (record.status == RecordStatus::Unmodified) {
            record.original = record.current;
            record.status = RecordStatus::Modified;
            record.changeOrder = ++m_changeCounter;
        } else if (record.status == RecordStatus::Inserted) {
            for (size_t i = 0; i < m_bufferTouched.size(); ++i)
                record.assigned[i] = record.assigned[i] || m_bufferTouched[i];
        }
        record.current = std::move(m_buffer);
    }
    m_buffer.clear();
    m_state = DataSetState::Browse;
    // A changed key can move the record, so it is taken out of m_sorted and placed again, and the
    // cursor follows it.
    if (changed && !m_indexFields.empty()) {
        std::erase(m_sorted, index);
        placeInSorted(index);
        setCursor(positionOfRecord(index));
    }
    if (changed)
        emit dataChanged();
}

void ClientDataSet::Cancel() {
    // A record being inserted was never stored, so dropping the buffer undoes it completely.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        m_buffer.clear();
        m_state = DataSetState::Browse;
        emit dataChanged();
    }
}

void ClientDataSet::Delete() {
    requireActive();
    // During Insert, deleting only abandons the new row. During Edit, the pending changes are
    // cancelled before the stored record is deleted.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (IsEmpty())
        throw DbError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    const int index = currentRecord();
    DataSetRecord& record = m_records[size_t(index)];
    // A record that was inserted and is now deleted gets flagged, which leaves it out of
    // ChangeCount and GetDelta. A modified record keeps the original it saved at its first change.
    // An unmodified record saves its original now and takes a change order.
    if (record.status == RecordStatus::Inserted)
        record.wasInserted = true;
    else if (record.status == RecordStatus::Unmodified) {
        record.original = record.current;
        record.changeOrder = ++m_changeCounter;
    }
    record.status = RecordStatus::Deleted;
    // The record stays in m_records as Deleted so the delta can report it; only the views lose it.
    // Re-clamping the cursor puts it on the next record, or on the new last one.
    removeFromViews(index);
    setCursor(m_cursor);
    m_eof = IsEmpty();
    emit dataChanged();
}

int ClientDataSet::ChangeCount() const {
    int count = 0;
    // Counts records that are not Unmodified, skipping those inserted and then deleted.
    for (const DataSetRecord& r : m_records)
        count += r.status != RecordStatus::Unmodified && !r.wasInserted;
    return count;
}

Delta ClientDataSet::GetDelta() const {
    Delta delta;
    delta.fields = m_fields;
    std::vector<const DataSetRecord*> changed;
    for (const DataSetRecord& r : m_records)
        if (r.status != RecordStatus::Unmodified && !r.wasInserted)
            changed.push_back(&r);
    // Sorting by change order lists changes in the order first made, wherever the records now sit
    // in the views.
    std::sort(changed.begin(), changed.end(),
              [](const DataSetRecord* a, const DataSetRecord* b) { return a->changeOrder < b->changeOrder; });
    delta.changes.reserve(changed.size());
    for (const DataSetRecord* r : changed) {
        Change change;
        switch (r->status) {
        case RecordStatus::Inserted:
            change.kind = ChangeKind::Insert;
            change.current = r->current;
            change.touched = r->assigned;
            break;
        case RecordStatus::Modified:
            change.kind = ChangeKind::Modify;
            change.original = r->original;
            change.current = r->current;
            // Touched flags compare current with original field by field, so a field that was
            // changed and then set back is not reported.
            for (size_t i = 0; i < r->current.size(); ++i)
                change.touched.push_back(!(r->current[i] == r->original[i]));
            break;
        default:
            // A deleted record reports only its original row.
            change.kind = ChangeKind::Delete;
            change.original = r->original;
            break;
        }
        delta.changes.push_back(std::move(change));
    }
    return delta;
}

void ClientDataSet::MergeChangeLog() {
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        Post();
    // The current record is remembered by its index in m_records, because the compaction below
    // renumbers them.
    const int current = IsEmpty() ? -1 : currentRecord();
    std::vector<int> newIndex(m_records.size(), -1);
    std::vector<DataSetRecord> kept;
    kept.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].status == RecordStatus::Deleted)
            continue;
        newIndex[i] = int(kept.size());
        DataSetRecord r = std::move(m_records[i]);
        // Surviving records become Unmodified with no original or assigned flags, so the next
        // delta starts empty; deleted records are dropped for good.
        r.status = RecordStatus::Unmodified;
        r.original.clear();
        r.assigned.clear();
        kept.push_back(std::move(r));
    }
    m_records = std::move(kept);
    // The views hold no deleted records, so every entry maps to a valid new index.
    for (int& r : m_natural)
        r = newIndex[size_t(r)];
    for (int& r : m_sorted)
        r = newIndex[size_t(r)];
    if (current >= 0)
        setCursor(positionOfRecord(newIndex[size_t(current)]));
}

void ClientDataSet::rebuildNatural() {
    m_natural.clear();
    m_natural.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].status != RecordStatus::Deleted)
            m_natural.push_back(int(i));
}

int ClientDataSet::compareRecords(int a, int b) const {
    const Row& x = m_records[size_t(a)].current;
    const Row& y = m_records[size_t(b)].current;
    for (int f : m_indexFields)
        if (const int c = CompareValues(x[size_t(f)], y[size_t(f)]); c != 0)
            return c;
    return 0;
}

void ClientDataSet::sortView() {
    m_sorted.clear();
    if (m_indexFields.empty())
        return;
    // stable_sort keeps arrival order among equal keys, the same rule placeInSorted follows when
    // it puts a record after its equals.
    m_sorted = m_natural;
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [this](int a, int b) { return compareRecords(a, b) < 0; });
}

void ClientDataSet::placeInSorted(int record) {
    const auto at = std::upper_bound(m_sorted.begin(), m_sorted.end(), record,
                                     [this](int a, int b) { return compareRecords(a, b) < 0; });
    m_sorted.insert(at, record);
}

void ClientDataSet::removeFromViews(int record) {
    // The record removed is the one at the cursor in the view in use. m_natural is searched by
    // value only when the sorted view is in use.
    if (m_indexFields.empty()) {
        m_natural.erase(m_natural.begin() + m_cursor);
        return;
    }
    m_sorted.erase(m_sorted.begin() + m_cursor);
    std::erase(m_natural, record);
}

int ClientDataSet::positionOfRecord(int record) const {
    const std::vector<int>& v = view();
    const auto it = std::find(v.begin(), v.end(), record);
    // A record that is not in the view gives position 0.
    return it == v.end() ? 0 : int(it - v.begin());
}

std::vector<int> ClientDataSet::fieldIndexes(const QString& fieldNames) const {
    std::vector<int> indexes;
    // Names are split on semicolons, empty parts are skipped and each name is trimmed, so "code;
    // name" gives the indexes of code and name.
    for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int i = IndexOfField(m_fields, name.trimmed());
        if (i < 0)
            throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name.trimmed()));
        indexes.push_back(i);
    }
    return indexes;
}

bool ClientDataSet::Locate(const QString& fieldNames, const QList<DbValue>& values, LocateOptions options) {
    requireActive();
    const std::vector<int> fields = fieldIndexes(fieldNames);
    const std::vector<int>& v = view();
    // The search runs in view order from the first position, so the first match in the current
    // order wins and the cursor moves there.
    for (size_t p = 0; p < v.size(); ++p) {
        if (LocateMatches(m_records[size_t(v[p])].current, fields, values, options)) {
            MoveTo(int(p));
            return true;
        }
    }
    return false;
}

void ClientDataSet::SetIndexFieldNames(const QString& fieldNames) {
    const int current = Active() && !IsEmpty() ? currentRecord() : -1;
    // While the dataset is closed, the names are only stored; SetData, Open and RestoreRecords
    // resolve them later.
    m_indexFields = Active() ? fieldIndexes(fieldNames) : std::vector<int>();
    m_indexFieldNames = fieldNames;
    sortView();
    if (current >= 0)
        setCursor(positionOfRecord(current));
    emit dataChanged();
}

bool ClientDataSet::FindKey(const QList<DbValue>& values) {
    requireActive();
    if (m_indexFields.empty())
        throw DbError(QStringLiteral("%1: No index currently active").arg(objectName()));
    const std::vector<int>& v = view();
    for (size_t p = 0; p < v.size(); ++p) {
        const Row& row = m_records[size_t(v[p])].current;
        bool same = true;
        // Only as many key fields as there are values are compared, each value converted to its
        // field's type first. With no values, the first record matches.
        for (size_t i = 0; same && i < m_indexFields.size() && i < size_t(values.size()); ++i)
            same = CompareValues(row[size_t(m_indexFields[i])],
                                 ConvertToField(m_fields[m_indexFields[i]], values[qsizetype(i)])) == 0;
        if (same) {
            MoveTo(int(p));
            return true;
        }
    }
    return false;
}

DbValue ClientDataSet::DataRequest(const DbValue& request) {
    if (!m_provider)
        throw DbError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    return m_provider->DataRequest(request);
}

void ClientDataSet::RestoreRecords(const FieldDefs& fields, std::vector<DataSetRecord> records) {
    Close();
    m_fields = fields;
    m_records = std::move(records);
    // The counter continues past the highest restored change order, so new changes come after the
    // restored ones in the delta.
    for (const DataSetRecord& r : m_records)
        m_changeCounter = std::max(m_changeCounter, r.changeOrder);
    m_state = DataSetState::Browse;
    rebuildNatural();
    m_indexFields = fieldIndexes(m_indexFieldNames);
    sortView();
    First();
    emit dataChanged();
}
