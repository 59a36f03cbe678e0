/*
 * Maps MySQL column type codes, flags and character set numbers to the program's field types,
 * sorts those types into numeric, text and binary groups, and finds a field by name in a list of
 * field definitions. FieldTypeFromMysql makes unsigned SHORT and LONG columns one type wider than
 * their signed forms. It also uses the binary character set to tell Blob from Memo and Bytes from
 * String. The grouping functions and IndexOfField work only on values already built, so no order
 * of calls is needed.
 */
#include "platform/db/field_def.h"

#include <mysql.h>

namespace {
constexpr unsigned kBinaryCharset = 63;
}

FieldType FieldTypeFromMysql(int mysqlType, unsigned flags, unsigned charsetNumber) {
    // Only SHORT and LONG depend on this flag: unsigned SHORT becomes Integer and unsigned LONG
    // becomes LargeInt, while an unsigned TINY stays SmallInt.
    const bool isUnsigned = flags & UNSIGNED_FLAG;
    const bool binary = charsetNumber == kBinaryCharset;
    switch (enum_field_types(mysqlType)) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_YEAR:
        return FieldType::SmallInt;
    case MYSQL_TYPE_SHORT:
        return isUnsigned ? FieldType::Integer : FieldType::SmallInt;
    case MYSQL_TYPE_INT24:
        return FieldType::Integer;
    case MYSQL_TYPE_LONG:
        return isUnsigned ? FieldType::LargeInt : FieldType::Integer;
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_BIT:
        return FieldType::LargeInt;
    case MYSQL_TYPE_FLOAT:
        return FieldType::Single;
    case MYSQL_TYPE_DOUBLE:
        return FieldType::Float;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return FieldType::BCD;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldType::Date;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2:
        return FieldType::Time;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2:
        return FieldType::DateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_GEOMETRY:
        return binary ? FieldType::Blob : FieldType::Memo;
    case MYSQL_TYPE_JSON:
        return FieldType::Memo;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
        // ENUM and SET columns can arrive as string types carrying these flags; they stay String
        // even under the binary character set and so never become Bytes.
        if (flags & (ENUM_FLAG | SET_FLAG))
            return FieldType::String;
        return binary ? FieldType::Bytes : FieldType::String;
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_NULL:
        return FieldType::String;
    // Any type not listed here becomes Unknown, which IsTextField treats as text.
    default:
        return FieldType::Unknown;
    }
}

bool IsNumericField(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Single:
    case FieldType::Float:
    case FieldType::BCD:
        return true;
    default:
        return false;
    }
}

bool IsTextField(FieldType type) {
    // Unknown is counted as text, so ReadFieldDefs measures its size in characters, like String
    // and Memo.
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::Unknown;
}

bool IsBinaryField(FieldType type) {
    return type == FieldType::Blob || type == FieldType::Bytes;
}

int IndexOfField(const FieldDefs& fields, const QString& name) {
    // Equal texts spare the slower comparison without regard to case; texts equal without regard to
    // case have the same length.
    for (int i = 0; i < fields.size(); ++i) {
        const QString& field = fields[i].name;
        if (field == name || (field.size() == name.size() && field.compare(name, Qt::CaseInsensitive) == 0))
            return i;
    }
    // An empty list also gives -1; when two fields share a name, the first one wins.
    return -1;
}
