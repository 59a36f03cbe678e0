// ".cds" files of client datasets: CBOR with a format name and a version, holding the columns
// and every record with its change state.
#include "platform/db/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/os/atomic_file.h"

#include <QFile>
#include <array>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// LoadFromFile checks these two values before anything else, and a file with a different format or
// version is refused.
constexpr const char* kFormat = "quoralis-datapacket";
constexpr int kVersion = 1;

// Types are stored by these names rather than by enum numbers, so a file does not depend on the
// enum's order.
constexpr std::array<std::pair<FieldType, const char*>, 14> kTypeNames = {{
    {FieldType::Unknown, "unknown"},
    {FieldType::String, "string"},
    {FieldType::SmallInt, "smallint"},
    {FieldType::Integer, "integer"},
    {FieldType::LargeInt, "largeint"},
    {FieldType::Single, "single"},
    {FieldType::Float, "float"},
    {FieldType::BCD, "bcd"},
    {FieldType::Date, "date"},
    {FieldType::Time, "time"},
    {FieldType::DateTime, "datetime"},
    {FieldType::Memo, "memo"},
    {FieldType::Blob, "blob"},
    {FieldType::Bytes, "bytes"},
}};

std::string typeName(FieldType type) {
    for (const auto& [t, name] : kTypeNames)
        if (t == type)
            return name;
    return "unknown";
}

FieldType typeFromName(const std::string& text) {
    for (const auto& [t, name] : kTypeNames)
        if (text == name)
            return t;
    // Reading fails on an unknown name instead of falling back to Unknown, as typeName does when
    // writing.
    throw DbError(QStringLiteral("Unknown field type \"%1\" in the data-packet file")
                      .arg(QString::fromStdString(text)));
}

std::string utf8(const QString& s) {
    return s.toStdString();
}
QString qs(const json& j) {
    return QString::fromStdString(j.get<std::string>());
}

// Ints, doubles and bools keep their own CBOR kinds, and bytes become a CBOR byte string. Dates
// and times become text that valueFromJson turns back using the column type, and any other kind is
// written as null.
json valueToJson(const DbValue& v) {
    switch (v.kind()) {
    case DbValue::Kind::Int:
        return v.toInt();
    case DbValue::Kind::Double:
        return v.toDouble();
    case DbValue::Kind::Bool:
        return v.toBool();
    case DbValue::Kind::Bytes: {
        const QByteArray b = v.toBytes();
        return json::binary(std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    case DbValue::Kind::Date:
        return utf8(v.toDate().toString(Qt::ISODate));
    case DbValue::Kind::Time:
        return utf8(v.toTime().toString(Qt::ISODateWithMs));
    case DbValue::Kind::DateTime:
        // The text carries milliseconds and no time zone; textValue reads it back as UTC.
        return utf8(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    case DbValue::Kind::Text:
        return utf8(v.toString());
    default:
        return nullptr;
    }
}

// Text that does not parse as the column's date or time stays text, so the value is still loaded,
// only as a string.
DbValue textValue(FieldType type, const QString& text) {
    if (type == FieldType::Date) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? DbValue(d) : DbValue(text);
    }
    if (type == FieldType::Time) {
        const QTime t = QTime::fromString(text, Qt::ISODateWithMs);
        return t.isValid() ? DbValue(t) : DbValue(text);
    }
    if (type == FieldType::DateTime) {
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        if (!dt.isValid())
            return DbValue(text);
        // The stored text has no zone; UTC matches the QDateTime values that dateTimeValue builds
        // from MySQL rows.
        dt.setTimeSpec(Qt::UTC);
        return DbValue(dt);
    }
    return DbValue(text);
}

// The JSON kind decides the value, and the column type only matters for strings; a bool stored in
// a numeric column comes back as a bool.
DbValue valueFromJson(FieldType type, const json& j) {
    if (j.is_null())
        return DbValue::Null();
    if (j.is_boolean())
        return DbValue(j.get<bool>());
    if (j.is_number_integer())
        return DbValue(j.get<qint64>());
    if (j.is_number_float())
        return DbValue(j.get<double>());
    if (j.is_binary()) {
        const auto& b = j.get_binary();
        return DbValue(QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
    }
    return textValue(type, qs(j));
}

json rowToJson(const Row& row) {
    json a = json::array();
    for (const DbValue& v : row)
        a.push_back(valueToJson(v));
    return a;
}

Row rowFromJson(const FieldDefs& fields, const json& a) {
    // Every record must hold exactly one value per column, and each value takes the type of the
    // column at the same position.
    if (!a.is_array() || a.size() != size_t(fields.size()))
        throw DbError(QStringLiteral("A record of the data-packet file does not match its columns"));
    Row row;
    row.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        row.push_back(valueFromJson(fields[qsizetype(i)].type, a[i]));
    return row;
}

json fieldToJson(const FieldDef& f) {
    return {{"name", utf8(f.name)},
            {"type", typeName(f.type)},
            {"size", f.size},
            {"decimals", f.decimals},
            {"nullable", f.nullable},
            {"key", f.key},
            {"autoIncrement", f.autoIncrement},
            {"unsigned", f.isUnsigned},
            {"nativeType", f.nativeType},
            {"database", utf8(f.originDatabase)},
            {"table", utf8(f.originTable)},
            {"column", utf8(f.originColumn)}};
}

FieldDef fieldFromJson(const json& j) {
    FieldDef f;
    f.name = qs(j.at("name"));
    f.type = typeFromName(j.at("type").get<std::string>());
    f.size = j.value("size", 0);
    f.decimals = j.value("decimals", 0);
    f.nullable = j.value("nullable", true);
    f.key = j.value("key", false);
    f.autoIncrement = j.value("autoIncrement", false);
    f.isUnsigned = j.value("unsigned", false);
    f.nativeType = j.value("nativeType", 0);
    f.originDatabase = QString::fromStdString(j.value("database", std::string()));
    f.originTable = QString::fromStdString(j.value("table", std::string()));
    f.originColumn = QString::fromStdString(j.value("column", std::string()));
    return f;
}

json recordToJson(const DataSetRecord& r) {
    // The status is stored as its number, and recordFromJson checks that number against the
    // RecordStatus range.
    json j = {{"status", int(r.status)}, {"current", rowToJson(r.current)}};
    // The optional parts are written only when they are non-empty or non-zero; reading gives the
    // same empty or zero defaults when they are absent.
    if (!r.original.empty())
        j["original"] = rowToJson(r.original);
    if (!r.assigned.empty())
        j["assigned"] = r.assigned;
    if (r.changeOrder)
        j["order"] = r.changeOrder;
    if (r.wasInserted)
        j["wasInserted"] = true;
    return j;
}

DataSetRecord recordFromJson(const FieldDefs& fields, const json& j) {
    DataSetRecord r;
    const int status = j.at("status").get<int>();
    if (status < int(RecordStatus::Unmodified) || status > int(RecordStatus::Deleted))
        throw DbError(QStringLiteral("Unknown record state %1 in the data-packet file").arg(status));
    r.status = RecordStatus(status);
    r.current = rowFromJson(fields, j.at("current"));
    if (j.contains("original"))
        r.original = rowFromJson(fields, j.at("original"));
    if (j.contains("assigned"))
        r.assigned = j.at("assigned").get<std::vector<bool>>();
    r.changeOrder = j.value("order", quint64(0));
    r.wasInserted = j.value("wasInserted", false);
    // A modified record, or a deleted record that was not inserted, needs one original value per
    // column. An inserted record needs one assigned flag per column. A record that was inserted
    // and then deleted needs no original.
    const bool needsOriginal =
        r.status == RecordStatus::Modified || (r.status == RecordStatus::Deleted && !r.wasInserted);
    if ((needsOriginal && r.original.size() != r.current.size()) ||
        (r.status == RecordStatus::Inserted && r.assigned.size() != r.current.size()))
        throw DbError(QStringLiteral("A changed record of the data-packet file is incomplete"));
    return r;
}

} // namespace

void ClientDataSet::SaveToFile(const QString& fileName) const {
    requireActive();
    json doc = {
        {"format", kFormat}, {"version", kVersion}, {"fields", json::array()}, {"records", json::array()}};
    for (const FieldDef& f : m_fields)
        doc["fields"].push_back(fieldToJson(f));
    for (const DataSetRecord& r : m_records)
        doc["records"].push_back(recordToJson(r));
    // The whole document is built in memory, encoded as CBOR, then written in one call; a write
    // failure reaches the caller as DbError.
    const std::vector<std::uint8_t> bytes = json::to_cbor(doc);
    try {
        WriteFileAtomically(fileName,
                            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    } catch (const std::runtime_error& e) {
        throw DbError(QString::fromStdString(e.what()));
    }
}

void ClientDataSet::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot open %1").arg(fileName));
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, bytes that are not valid CBOR give a discarded value, which
    // fails the is_object check below and is reported as not a data-packet file.
    const json doc = json::from_cbor(bytes.begin(), bytes.end(), true, false);
    if (!doc.is_object() || doc.value("format", std::string()) != kFormat)
        throw DbError(
            QStringLiteral("%1 is not a data-packet file of this program (client-dataset files of the "
                           "Windows program cannot be read)")
                .arg(fileName));
    if (doc.value("version", 0) != kVersion)
        throw DbError(QStringLiteral("%1 has data-packet version %2, this program reads version %3")
                          .arg(fileName)
                          .arg(doc.value("version", 0))
                          .arg(kVersion));
    // Fields and records go into local lists first, and RestoreRecords runs only after all of them
    // have been read, so this method changes nothing on a damaged file.
    try {
        FieldDefs fields;
        for (const json& f : doc.at("fields"))
            fields.append(fieldFromJson(f));
        std::vector<DataSetRecord> records;
        for (const json& r : doc.at("records"))
            records.push_back(recordFromJson(fields, r));
        RestoreRecords(fields, std::move(records));
    } catch (const json::exception& e) {
        throw DbError(QStringLiteral("%1 is damaged: %2").arg(fileName, QString::fromUtf8(e.what())));
    }
}
