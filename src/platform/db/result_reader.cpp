/*
 * Turns MySQL text-protocol results into FieldDefs and typed DbValue rows. ReadFieldDefs reads the
 * column metadata of a result. ReadRawRows passes each fetched row, still as raw bytes and
 * lengths, to a handler, which can call RowValues with those FieldDefs to convert every cell by
 * its field type. Dates, times and integers are parsed from text here, and values that the
 * matching DbValue kind cannot hold are kept as text.
 */
#include "platform/db/result_reader.h"

#include <charconv>
#include <mysql.h>

namespace {

// Reads exactly count digits and moves p forward; it fails on a short input or a non-digit,
// leaving p where reading stopped, so '12' fails for a count of 4.
bool parseDigits(const char*& p, const char* end, int count, int& out) {
    out = 0;
    for (int i = 0; i < count; ++i, ++p) {
        if (p >= end || *p < '0' || *p > '9')
            return false;
        out = out * 10 + (*p - '0');
    }
    return true;
}

// "YYYY-MM-DD"; the zero date and invalid dates give an invalid QDate.
QDate parseDate(const char*& p, const char* end) {
    int y = 0, m = 0, d = 0;
    if (!parseDigits(p, end, 4, y) || p >= end || *p++ != '-' || !parseDigits(p, end, 2, m) || p >= end ||
        *p++ != '-' || !parseDigits(p, end, 2, d))
        return QDate();
    return QDate(y, m, d);
}

// "HH:MM:SS[.ffffff]" within one day.
QTime parseTime(const char*& p, const char* end) {
    int h = 0, mi = 0, s = 0;
    if (!parseDigits(p, end, 2, h) || p >= end || *p++ != ':' || !parseDigits(p, end, 2, mi) || p >= end ||
        *p++ != ':' || !parseDigits(p, end, 2, s))
        return QTime();
    int ms = 0;
    if (p < end && *p == '.') {
        ++p;
        // Fraction digits are weighted 100, 10 and 1, then 0, so only milliseconds survive:
        // .123456 gives 123.
        int scale = 100;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, scale /= 10)
            ms += (*p - '0') * scale;
    }
    // Any characters left over make the time invalid.
    return p == end ? QTime(h, mi, s, ms) : QTime();
}

DbValue integerValue(const FieldDef& field, const char* data, unsigned long length) {
    if (field.isUnsigned) {
        quint64 u = 0;
        auto [end, ec] = std::from_chars(data, data + length, u);
        // Unsigned values above the qint64 maximum, such as 18446744073709551615, are kept as text
        // instead of wrapping to a negative number.
        if (ec == std::errc() && u <= quint64(std::numeric_limits<qint64>::max()))
            return DbValue(qint64(u));
        return DbValue(QString::fromLatin1(data, qsizetype(length)));
    }
    qint64 v = 0;
    std::from_chars(data, data + length, v);
    return DbValue(v);
}

DbValue bitValue(const char* data, unsigned long length) {
    quint64 v = 0;
    // BIT values arrive as big-endian bytes: 0x01 0x02 gives 258.
    for (unsigned long i = 0; i < length; ++i)
        v = (v << 8) | uchar(data[i]);
    return DbValue(qint64(v));
}

DbValue dateTimeValue(const char* data, unsigned long length, bool withTime) {
    const char* p = data;
    const char* end = data + length;
    const QDate date = parseDate(p, end);
    if (!date.isValid())
        return DbValue::Null();
    if (!withTime)
        return DbValue(date);
    if (p < end && *p == ' ')
        ++p;
    // A date with nothing after it in a datetime column is read as midnight.
    const QTime time = p == end ? QTime(0, 0) : parseTime(p, end);
    return time.isValid() ? DbValue(QDateTime(date, time, Qt::UTC)) : DbValue::Null();
}

DbValue timeValue(const char* data, unsigned long length) {
    const char* p = data;
    // A length of exactly 8, or a '.' right after the first 8 characters, marks a time with
    // two-digit hours; anything else, such as 100:00:00, skips parsing.
    const QTime time = length == 8 || (length > 8 && data[8] == '.') ? parseTime(p, data + length) : QTime();
    if (time.isValid())
        return DbValue(time);
    return DbValue(QString::fromLatin1(data, qsizetype(length))); // beyond one day or negative
}

} // namespace

FieldDefs ReadFieldDefs(st_mysql_res* result, const CharsetCodec& codec) {
    const unsigned count = mysql_num_fields(result);
    const MYSQL_FIELD* f = mysql_fetch_fields(result);
    FieldDefs fields;
    fields.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        FieldDef def;
        def.name = codec.decode(f[i].name, f[i].name_length);
        def.type = FieldTypeFromMysql(f[i].type, f[i].flags, f[i].charsetnr);
        def.nativeType = int(f[i].type);
        // Text lengths arrive in bytes of the session character set, so dividing by the codec's
        // maximum bytes per character gives characters: 40 bytes at 4 bytes per character is 10.
        def.size =
            IsTextField(def.type) ? int(f[i].length / unsigned(codec.maxBytesPerChar())) : int(f[i].length);
        def.decimals = int(f[i].decimals);
        def.nullable = !(f[i].flags & NOT_NULL_FLAG);
        def.key = f[i].flags & PRI_KEY_FLAG;
        def.autoIncrement = f[i].flags & AUTO_INCREMENT_FLAG;
        def.isUnsigned = f[i].flags & UNSIGNED_FLAG;
        def.originDatabase = codec.decode(f[i].db, f[i].db_length);
        def.originTable = codec.decode(f[i].org_table, f[i].org_table_length);
        def.originColumn = codec.decode(f[i].org_name, f[i].org_name_length);
        fields.append(def);
    }
    return fields;
}

DbValue CellValue(const FieldDef& field, const char* data, unsigned long length, const CharsetCodec& codec) {
    if (!data)
        return DbValue::Null();
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return integerValue(field, data, length);
    case FieldType::LargeInt:
        if (field.nativeType == MYSQL_TYPE_BIT) // raw bytes, the other integers come as digits
            return bitValue(data, length);
        return integerValue(field, data, length);
    case FieldType::Single:
    case FieldType::Float: {
        double v = 0;
        std::from_chars(data, data + length, v);
        return DbValue(v);
    }
    case FieldType::BCD:
        // Decimals keep the server's own digits, so no precision is lost to double.
        return DbValue(QString::fromLatin1(data, qsizetype(length)));
    case FieldType::Date:
        return dateTimeValue(data, length, false);
    case FieldType::DateTime:
        return dateTimeValue(data, length, true);
    case FieldType::Time:
        return timeValue(data, length);
    case FieldType::Blob:
    case FieldType::Bytes:
        return DbValue(QByteArray(data, qsizetype(length)));
    default:
        // String, Memo and Unknown columns are decoded with the session codec.
        return DbValue(codec.decode(data, qsizetype(length)));
    }
}

// fields must come from ReadFieldDefs on the same result, so there is one definition for each of
// row.count cells.
Row RowValues(const RawRow& row, const FieldDefs& fields, const CharsetCodec& codec) {
    Row values;
    values.reserve(row.count);
    for (unsigned i = 0; i < row.count; ++i)
        values.push_back(CellValue(fields[qsizetype(i)], row.cells[i], row.lengths[i], codec));
    return values;
}

void ReadRawRows(st_mysql_res* result, const RawRowHandler& handler) {
    const unsigned count = mysql_num_fields(result);
    // mysql_fetch_lengths applies to the row just fetched, so it is read before the next fetch;
    // the cell pointers stay valid only until then.
    while (MYSQL_ROW row = mysql_fetch_row(result))
        handler(RawRow{row, mysql_fetch_lengths(result), count});
}
