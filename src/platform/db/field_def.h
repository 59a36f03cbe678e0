#pragma once
// Column descriptions of a data packet and the one fixed map from MySQL column types.
#include <QList>
#include <QString>

enum class FieldType {
    Unknown,
    String,   // CHAR, VARCHAR, ENUM, SET
    SmallInt, // TINYINT, SMALLINT, YEAR
    Integer,  // MEDIUMINT, INT, SMALLINT UNSIGNED
    LargeInt, // BIGINT, INT UNSIGNED, BIT
    Single,   // FLOAT
    Float,    // DOUBLE
    BCD,      // DECIMAL (values kept as exact text)
    Date,
    Time,
    DateTime, // DATETIME, TIMESTAMP
    Memo,     // TEXT types and JSON
    Blob,     // BLOB types (binary character set)
    Bytes,    // BINARY, VARBINARY
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0; // characters for text, bytes for binary, digits for numbers
    int decimals = 0;
    bool nullable = true;
    bool key = false; // part of the primary key
    bool autoIncrement = false;
    bool isUnsigned = false;
    int nativeType = 0; // the MySQL column type
    QString originDatabase;
    QString originTable;
    QString originColumn;
};

using FieldDefs = QList<FieldDef>;

// mysqlType is an enum_field_types value, flags the column flags, charsetNumber the collation id
// (63 is the binary character set).
FieldType FieldTypeFromMysql(int mysqlType, unsigned flags, unsigned charsetNumber);

bool IsNumericField(FieldType type);
bool IsTextField(FieldType type);
bool IsBinaryField(FieldType type);

// Index of the field with this name (compared without case), -1 when there is none.
int IndexOfField(const FieldDefs& fields, const QString& name);
