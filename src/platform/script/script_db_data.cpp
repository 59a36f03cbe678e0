/*
 * Binds the host's ClientDataSet and Query to the script interfaces of script_data.h, and converts
 * values between DbValue and ScriptValue. Field objects hold only an index or a name and read the
 * host object on each call, so one object follows the current record. Dataset wrappers hold a
 * QPointer and raise once the dataset is destroyed; query wrappers hold a plain reference. The
 * query wrapper refuses every write, keeps its own BOF flag and finds Locate matches by scanning
 * the packet's rows. Data packets and deltas cross as ScriptBox objects and are recovered by
 * dynamic cast.
 */
#include "platform/script/script_db_data.h"

#include "platform/db/client_dataset.h"
#include "platform/db/query.h"
#include "platform/script/script_data.h"
#include "platform/script/script_date_format.h"
#include "platform/script/script_error.h"
#include "platform/script/script_strings.h"

#include <QPointer>

namespace {

// Shared by every editing call of a query wrapper and by setValue of its fields.
[[noreturn]] void readOnly() {
    throw ScriptException(QStringLiteral("Exception"), QStringLiteral("Cannot modify a read-only dataset"));
}

// Keeps the order, so the n-th value still pairs with the n-th key field.
QList<DbValue> dbValues(const QList<ScriptValue>& values) {
    QList<DbValue> out;
    for (const ScriptValue& v : values)
        out.append(DbValueFromScript(v));
    return out;
}

bool isDateField(FieldType type) {
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

// A field's value as scripts see it: decimals as numbers.
ScriptValue fieldToScript(const FieldDef& def, const DbValue& value) {
    // Only a BCD field whose value is held as Text changes here; other text reaches
    // ScriptValueFromDb and stays a String.
    if (value.kind() == DbValue::Kind::Text && def.type == FieldType::BCD)
        return value.toDouble();
    return ScriptValueFromDb(value);
}

DbValue scriptToField(const FieldDef& def, const ScriptValue& value) {
    // Text written to a binary field becomes one byte per character through Latin-1.
    // ScriptValueFromDb reads Bytes the reverse way, so byte values 0 to 255 survive a read and a
    // write back.
    if (value.isText() && IsBinaryField(def.type))
        return value.toString().toLatin1();
    // A date text is parsed in the regional short-date order and stored as a local-time QDateTime.
    // Text that does not parse falls through and is stored as a text value.
    if (value.isText() && isDateField(def.type)) {
        double dateTime = 0;
        if (ScriptParseDateTime(value.toString(), dateTime))
            return ScriptDateTimeToQt(dateTime);
    }
    return DbValueFromScript(value);
}

class DataSetField : public ScriptField {
public:
    // QPointer turns null when the dataset is destroyed, and field() then raises instead of using
    // the dataset.
    DataSetField(ClientDataSet& dataSet, int index) : m_dataSet(&dataSet), m_index(index) {}
    QString fieldName() const override { return field().FieldName(); }
    ScriptValue value() const override { return fieldToScript(field().Def(), field().Value()); }
    void setValue(const ScriptValue& value) override {
        field().SetValue(scriptToField(field().Def(), value));
    }

private:
    Field field() const {
        if (!m_dataSet)
            throw ScriptException(QStringLiteral("Exception"),
                                  QStringLiteral("The dataset no longer exists"));
        return m_dataSet->Fields(m_index);
    }
    QPointer<ClientDataSet> m_dataSet;
    int m_index;
};

class DataSetObject : public ScriptClientDataset {
public:
    explicit DataSetObject(ClientDataSet& dataSet) : m_dataSet(&dataSet) {}

    bool isActive() const override { return cds().Active(); }
    void open() override { cds().Open(); }
    void close() override { cds().Close(); }
    void first() override { cds().First(); }
    void next() override { cds().Next(); }
    void prior() override { cds().Prior(); }
    void last() override { cds().Last(); }
    bool eof() const override { return cds().Eof(); }
    bool bof() const override { return cds().Bof(); }
    std::shared_ptr<ScriptField> fieldByName(const QString& name) override {
        const int index = IndexOfField(cds().FieldDefinitions(), name);
        // A name the dataset lacks gives nullptr here rather than an exception.
        return index < 0 ? nullptr : std::make_shared<DataSetField>(cds(), index);
    }
    int fieldCount() const override { return int(cds().FieldDefinitions().size()); }
    std::shared_ptr<ScriptField> field(int index) override {
        return std::make_shared<DataSetField>(cds(), index);
    }
    int recordCount() const override { return cds().RecordCount(); }
    void edit() override { cds().Edit(); }
    void insert() override { cds().Insert(); }
    void append() override { cds().Append(); }
    void post() override { cds().Post(); }
    void cancel() override { cds().Cancel(); }
    void deleteRecord() override { cds().Delete(); }
    bool locate(const QString& keyFields, const QList<ScriptValue>& keyValues,
                ScriptLocateOptions options) override {
        return cds().Locate(keyFields, dbValues(keyValues), {options.caseInsensitive, options.partialKey});
    }
    ScriptValue data() const override { return ScriptDataPacketValue(cds().Data()); }
    void setData(const ScriptValue& data) override {
        // Only a value made by ScriptDataPacketValue holds a ScriptBox<DataPacket>; any other
        // value raises EInvalidCast.
        const DataPacket* packet = ScriptDataPacketOf(data);
        if (!packet)
            throw ScriptException(QStringLiteral("EInvalidCast"), QStringLiteral("Not a data packet"));
        cds().SetData(*packet);
    }
    ScriptValue delta() const override { return ScriptDeltaValue(cds().GetDelta()); }
    int changeCount() const override { return cds().ChangeCount(); }

private:
    ClientDataSet& cds() const {
        if (!m_dataSet)
            throw ScriptException(QStringLiteral("Exception"),
                                  QStringLiteral("The dataset no longer exists"));
        return *m_dataSet;
    }
    QPointer<ClientDataSet> m_dataSet;
};

class QueryField : public ScriptField {
public:
    // def() checks the index against the packet's field list at each call and raises when the
    // packet now has fewer fields. At Eof, value gives Null without touching the fields.
    QueryField(const Query& query, int index) : m_query(query), m_index(index) {}
    QString fieldName() const override { return def().name; }
    ScriptValue value() const override {
        return m_query.Eof() ? ScriptValue::null() : fieldToScript(def(), m_query.Field(m_index));
    }
    void setValue(const ScriptValue&) override { readOnly(); }

private:
    const FieldDef& def() const {
        if (m_index >= m_query.Packet().fields.size())
            throw ScriptException(QStringLiteral("Exception"),
                                  QStringLiteral("The query has no such field now"));
        return m_query.Packet().fields.at(m_index);
    }
    const Query& m_query;
    int m_index;
};

class QueryParam : public ScriptField {
public:
    QueryParam(Query& query, QString name) : m_query(query), m_name(std::move(name)) {}
    QString fieldName() const override { return m_name; }
    ScriptValue value() const override {
        const DbValue v = m_query.Param(m_name);
        // An unassigned parameter reads as Empty, not as the Null that ScriptValueFromDb would
        // give it. The name held is the query's own spelling found by paramByName.
        return v.isUnassigned() ? ScriptValue() : ScriptValueFromDb(v);
    }
    void setValue(const ScriptValue& value) override { m_query.SetParam(m_name, DbValueFromScript(value)); }

private:
    Query& m_query;
    QString m_name;
};

// The query's statement as lines; every change goes to the query at once.
class QuerySql : public ScriptStrings {
public:
    explicit QuerySql(Query& query) : m_query(query) {}
    int count() const override { return int(lines().size()); }
    QString at(int index) const override { return lines().at(index); }
    void set(int index, const QString& text) override {
        QStringList l = lines();
        l[index] = text;
        store(l);
    }
    void append(const QString& text) override { store(lines() << text); }
    void clear() override { store({}); }

private:
    // Each read splits the query's current Sql text anew and each write rejoins every line and
    // replaces the whole text, so several QuerySql objects over one query always agree.
    QStringList lines() const {
        QStringListStrings split;
        split.setText(m_query.Sql());
        return split.lines();
    }
    void store(const QStringList& lines) {
        QStringListStrings joined(lines);
        m_query.SetSql(joined.text());
    }
    Query& m_query;
};

// Bof needs its own flag, because position 0 alone cannot tell a cursor sitting on the first row
// from one that has tried to move before it.
class QueryObject : public ScriptQuery {
public:
    explicit QueryObject(Query& query) : m_query(query) {}

    bool isActive() const override { return m_query.Active(); }
    void open() override {
        m_query.Open();
        m_bof = true;
    }
    void close() override { m_query.Close(); }
    void first() override {
        m_query.First();
        m_bof = true;
    }
    void next() override {
        m_query.Next();
        m_bof = false;
    }
    // The flag is set only when Prior starts at position 0. From row 1, Prior lands on row 0 with
    // Bof false, and only a second Prior sets the flag.
    void prior() override {
        m_bof = m_query.Position() == 0;
        m_query.MoveTo(m_query.Position() - 1);
    }
    void last() override {
        m_query.MoveTo(m_query.RecordCount() - 1);
        m_bof = false;
    }
    bool eof() const override { return m_query.Eof(); }
    // A query with no rows is always at BOF.
    bool bof() const override { return (m_bof && m_query.Position() == 0) || m_query.RecordCount() == 0; }
    std::shared_ptr<ScriptField> fieldByName(const QString& name) override {
        const int index = IndexOfField(m_query.Packet().fields, name);
        return index < 0 ? nullptr : std::make_shared<QueryField>(m_query, index);
    }
    int fieldCount() const override { return int(m_query.Packet().fields.size()); }
    std::shared_ptr<ScriptField> field(int index) override {
        return std::make_shared<QueryField>(m_query, index);
    }
    int recordCount() const override { return m_query.RecordCount(); }
    void edit() override { readOnly(); }
    void insert() override { readOnly(); }
    void append() override { readOnly(); }
    void post() override { readOnly(); }
    // Nothing can be put in edit state, so there is nothing to cancel and no error is raised.
    void cancel() override {}
    void deleteRecord() override { readOnly(); }
    bool locate(const QString& keyFields, const QList<ScriptValue>& keyValues,
                ScriptLocateOptions options) override;
    std::shared_ptr<ScriptStrings> sql() override { return std::make_shared<QuerySql>(m_query); }
    void execSql() override { m_query.ExecSql(); }
    std::shared_ptr<ScriptField> paramByName(const QString& name) override {
        // Names are matched without regard to case; an unknown name gives nullptr.
        for (const QString& known : m_query.ParamNames())
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                return std::make_shared<QueryParam>(m_query, known);
        return nullptr;
    }

private:
    Query& m_query;
    bool m_bof = true;
};

bool QueryObject::locate(const QString& keyFields, const QList<ScriptValue>& keyValues,
                         ScriptLocateOptions options) {
    std::vector<int> fields;
    // Empty parts are skipped and names are trimmed, so "Name; City" gives two fields. An unknown
    // name raises before any row is read.
    for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int index = IndexOfField(m_query.Packet().fields, name.trimmed());
        if (index < 0)
            throw ScriptException(QStringLiteral("Exception"),
                                  QStringLiteral("Field '%1' not found").arg(name.trimmed()));
        fields.push_back(index);
    }
    const QList<DbValue> values = dbValues(keyValues);
    const auto& rows = m_query.Packet().rows;
    // Rows are tried in order and the first match becomes current. With no match, the position and
    // the BOF flag stay as they were.
    for (size_t row = 0; row < rows.size(); ++row) {
        if (LocateMatches(rows[row], fields, values, {options.caseInsensitive, options.partialKey})) {
            m_query.MoveTo(int(row));
            m_bof = false;
            return true;
        }
    }
    return false;
}

} // namespace

ScriptValue ScriptClientDataSetValue(ClientDataSet& dataSet) {
    // Each call makes a new wrapper; the host keeps ownership of the dataset.
    return ScriptValue(std::static_pointer_cast<ScriptObject>(std::make_shared<DataSetObject>(dataSet)));
}

ScriptValue ScriptQueryValue(Query& query) {
    return ScriptValue(std::static_pointer_cast<ScriptObject>(std::make_shared<QueryObject>(query)));
}

ScriptValue ScriptDataPacketValue(DataPacket packet) {
    return ScriptValue(std::make_shared<ScriptBox<DataPacket>>(std::move(packet)));
}

ScriptValue ScriptDeltaValue(Delta delta) {
    return ScriptValue(std::make_shared<ScriptBox<Delta>>(std::move(delta)));
}

const DataPacket* ScriptDataPacketOf(const ScriptValue& value) {
    // The returned pointer points into the box that the value holds, so it stays valid only while
    // that object lives.
    const auto box =
        value.isObject() ? std::dynamic_pointer_cast<ScriptBox<DataPacket>>(value.object()) : nullptr;
    return box ? &box->value() : nullptr;
}

const Delta* ScriptDeltaOf(const ScriptValue& value) {
    const auto box = value.isObject() ? std::dynamic_pointer_cast<ScriptBox<Delta>>(value.object()) : nullptr;
    return box ? &box->value() : nullptr;
}

ScriptValue ScriptValueFromDb(const DbValue& value) {
    switch (value.kind()) {
    case DbValue::Kind::Unassigned:
    case DbValue::Kind::Null:
        return ScriptValue::null();
    case DbValue::Kind::Int:
        return value.toInt();
    case DbValue::Kind::Double:
        return value.toDouble();
    case DbValue::Kind::Bool:
        return value.toBool();
    case DbValue::Kind::Date:
        return ScriptValue::dateTime(ScriptDateTimeFromQt(value.toDate()));
    // A time alone becomes a fraction of day 0, which is 1899-12-30: 06:00 gives 0.25.
    case DbValue::Kind::Time:
        return ScriptValue::dateTime(value.toTime().msecsSinceStartOfDay() / 86400000.0);
    case DbValue::Kind::DateTime:
        return ScriptValue::dateTime(ScriptDateTimeFromQt(value.toDateTime()));
    case DbValue::Kind::Bytes:
        return QString::fromLatin1(value.toBytes());
    case DbValue::Kind::Text:
        // Text, and any kind not listed, leaves the switch and is read as a string.
        break;
    }
    return value.toString();
}

DbValue DbValueFromScript(const ScriptValue& value) {
    switch (value.type()) {
    // Empty and Null both store Null.
    case ScriptType::Empty:
    case ScriptType::Null:
        return DbValue::Null();
    case ScriptType::Integer:
        return DbValue(value.integer());
    case ScriptType::Double:
        return DbValue(value.real());
    case ScriptType::Boolean:
        return DbValue(value.boolean());
    case ScriptType::DateTime:
        // Converted with the default local time spec.
        return DbValue(ScriptDateTimeToQt(value.days()));
    default:
        return DbValue(value.toString());
    }
}
