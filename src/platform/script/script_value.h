#pragma once
// A script value: Empty and Null kept apart, the Pascal scalar types, host objects and open arrays
// (the literal "[a, b..c]" used for sets and for the arguments of Format).
#include <QString>

#include <memory>
#include <vector>

class ScriptObject;
struct ScriptArray;

enum class ScriptType { Empty, Null, Integer, Double, Boolean, DateTime, Char, String, Object, Array };

// The declared type of a variable or parameter; values stored into it are converted to it.
enum class ScriptDeclType { Variant, Integer, Double, Boolean, DateTime, Char, String, Object };

class ScriptValue {
public:
    ScriptValue() { m_u.scalar.i = 0; }
    ScriptValue(int value) : m_type(ScriptType::Integer) { m_u.scalar.i = value; }
    ScriptValue(qint64 value) : m_type(ScriptType::Integer) { m_u.scalar.i = value; }
    ScriptValue(double value) : m_type(ScriptType::Double) { m_u.scalar.d = value; }
    ScriptValue(bool value) : m_type(ScriptType::Boolean) { m_u.scalar.b = value; }
    ScriptValue(QChar value) : m_type(ScriptType::Char) { m_u.scalar.c = value.unicode(); }
    ScriptValue(const QString& value) : m_type(ScriptType::String) { new (&m_u.s) QString(value); }
    ScriptValue(QString&& value) : m_type(ScriptType::String) { new (&m_u.s) QString(std::move(value)); }
    ScriptValue(const char* utf8) : ScriptValue(QString::fromUtf8(utf8)) {}
    ScriptValue(std::shared_ptr<ScriptObject> object);
    ScriptValue(std::vector<ScriptValue> items);

    ScriptValue(const ScriptValue& other) : m_type(other.m_type) {
        if (isHeld())
            copyHeld(other);
        else
            m_u.scalar = other.m_u.scalar;
    }
    ScriptValue(ScriptValue&& other) noexcept : m_type(other.m_type) {
        if (isHeld())
            moveHeld(std::move(other));
        else
            m_u.scalar = other.m_u.scalar;
    }
    ScriptValue& operator=(const ScriptValue& other) {
        if (this == &other)
            return *this;
        if (isHeld() || other.isHeld())
            return *this = ScriptValue(other);
        m_type = other.m_type;
        m_u.scalar = other.m_u.scalar;
        return *this;
    }
    // Values never hold a reference to another value's storage, so releasing first is safe.
    Q_ALWAYS_INLINE ScriptValue& operator=(ScriptValue&& other) noexcept {
        if (this == &other)
            return *this;
        if (isHeld())
            releaseHeld();
        adopt(std::move(other));
        return *this;
    }
    ~ScriptValue() {
        if (isHeld())
            releaseHeld();
    }

    static ScriptValue null();
    static ScriptValue dateTime(double days);
    // nil: an object value without an object.
    static ScriptValue nil();

    ScriptType type() const { return m_type; }
    bool isEmpty() const { return m_type == ScriptType::Empty; }
    bool isNull() const { return m_type == ScriptType::Null; }
    bool isObject() const { return m_type == ScriptType::Object; }
    bool isString() const { return m_type == ScriptType::String; }
    // String or Char.
    bool isText() const { return m_type == ScriptType::String || m_type == ScriptType::Char; }
    bool isNumeric() const;

    // Raw access; the value must be of that type.
    qint64 integer() const { return m_u.scalar.i; }
    double real() const { return m_u.scalar.d; }
    bool boolean() const { return m_u.scalar.b; }
    double days() const { return m_u.scalar.d; }
    QChar character() const { return QChar(m_u.scalar.c); }
    const QString& string() const { return m_u.s; }
    // The text of a String or Char without a copy; empty for other values.
    QStringView textView() const {
        if (m_type == ScriptType::String)
            return m_u.s;
        if (m_type == ScriptType::Char)
            return QStringView(&m_u.scalar.c, 1);
        return {};
    }
    QString* stringPointer() { return m_type == ScriptType::String ? &m_u.s : nullptr; }
    const std::shared_ptr<ScriptObject>& object() const { return m_u.o; }
    const std::vector<ScriptValue>& items() const;

    void setInteger(qint64 value) {
        if (isHeld())
            releaseHeld();
        m_type = ScriptType::Integer;
        m_u.scalar.i = value;
    }

    // Conversions with the rules of a Variant; a value that does not convert raises EVariantError.
    qint64 toInteger() const { return m_type == ScriptType::Integer ? m_u.scalar.i : convertToInteger(); }
    double toDouble() const { return m_type == ScriptType::Double ? m_u.scalar.d : convertToDouble(); }
    bool toBoolean() const { return m_type == ScriptType::Boolean ? m_u.scalar.b : convertToBoolean(); }
    QString toString() const;
    double toDateTime() const;
    QChar toChar() const;
    // The object, or nullptr for nil and Empty; any other value raises.
    std::shared_ptr<ScriptObject> toObject() const;

    ScriptValue convertedTo(ScriptDeclType type) const;
    // The name used in conversion messages ("Integer", "Null", ...).
    QString typeName() const;

private:
    qint64 convertToInteger() const;
    double convertToDouble() const;
    bool convertToBoolean() const;
    // String, Object and Array hold a member that needs construction and destruction.
    bool isHeld() const { return m_type >= ScriptType::String; }
    void copyHeld(const ScriptValue& other);
    void moveHeld(ScriptValue&& other) noexcept;
    void releaseHeld();
    // This value holds nothing; takes other's contents.
    void adopt(ScriptValue&& other) noexcept {
        m_type = other.m_type;
        if (isHeld())
            moveHeld(std::move(other));
        else
            m_u.scalar = other.m_u.scalar;
    }

    union Scalar {
        qint64 i;
        double d;
        bool b;
        char16_t c;
    };
    union Storage {
        Storage() {}
        ~Storage() {}
        Scalar scalar;
        QString s;
        std::shared_ptr<ScriptObject> o;
        std::shared_ptr<const ScriptArray> a;
    };
    ScriptType m_type = ScriptType::Empty;
    Storage m_u;
};

struct ScriptArray {
    std::vector<ScriptValue> items;
};

// Text of a double as FloatToStr writes it: up to 15 significant digits, "E" for exponents.
QString ScriptFloatToString(double value);
// Decimal text of a whole number.
QString ScriptIntegerToString(qint64 value);
// Parses a whole number ("12", " -7 ", "$1F"); false when the text is not one.
bool ScriptParseInteger(const QString& text, qint64& value);
// Parses a number with "." as the decimal separator; false when the text is not one.
bool ScriptParseDouble(const QString& text, double& value);
// The length of a String, 1 for a Char, 0 for any other value.
qsizetype ScriptTextLength(const ScriptValue& value);
// The ordinal of an Integer, Char, one-character String or Boolean; false for other values.
bool ScriptOrdinal(const ScriptValue& value, qint64& ordinal);
