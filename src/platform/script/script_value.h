#pragma once
// A script value: Empty and Null kept apart, the Pascal scalar types, host objects and open arrays
// (the literal "[a, b..c]" used for sets and for the arguments of Format).
#include <QString>

#include <memory>
#include <variant>
#include <vector>

class ScriptObject;
struct ScriptArray;

enum class ScriptType { Empty, Null, Integer, Double, Boolean, DateTime, Char, String, Object, Array };

// The declared type of a variable or parameter; values stored into it are converted to it.
enum class ScriptDeclType { Variant, Integer, Double, Boolean, DateTime, Char, String, Object };

class ScriptValue {
public:
    ScriptValue() = default;
    ScriptValue(int value) : m_v(qint64(value)) {}
    ScriptValue(qint64 value) : m_v(value) {}
    ScriptValue(double value) : m_v(value) {}
    ScriptValue(bool value) : m_v(value) {}
    ScriptValue(QChar value) : m_v(char16_t(value.unicode())) {}
    ScriptValue(const QString& value) : m_v(value) {}
    ScriptValue(QString&& value) : m_v(std::move(value)) {}
    ScriptValue(const char* utf8) : m_v(QString::fromUtf8(utf8)) {}
    ScriptValue(std::shared_ptr<ScriptObject> object);
    ScriptValue(std::vector<ScriptValue> items);

    static ScriptValue null();
    static ScriptValue dateTime(double days);
    // nil: an object value without an object.
    static ScriptValue nil();

    ScriptType type() const { return static_cast<ScriptType>(m_v.index()); }
    bool isEmpty() const { return type() == ScriptType::Empty; }
    bool isNull() const { return type() == ScriptType::Null; }
    bool isObject() const { return type() == ScriptType::Object; }
    bool isString() const { return type() == ScriptType::String; }
    // String or Char.
    bool isText() const { return type() == ScriptType::String || type() == ScriptType::Char; }
    bool isNumeric() const;

    // Raw access; the value must be of that type.
    qint64 integer() const { return std::get<qint64>(m_v); }
    double real() const { return std::get<double>(m_v); }
    bool boolean() const { return std::get<bool>(m_v); }
    double days() const { return std::get<Date>(m_v).days; }
    QChar character() const { return QChar(std::get<char16_t>(m_v)); }
    const QString& string() const { return std::get<QString>(m_v); }
    QString* stringPointer() { return std::get_if<QString>(&m_v); }
    const std::shared_ptr<ScriptObject>& object() const { return std::get<std::shared_ptr<ScriptObject>>(m_v); }
    const std::vector<ScriptValue>& items() const;

    void setInteger(qint64 value);

    // Conversions with the rules of a Variant; a value that does not convert raises EVariantError
    // (EConvertError for text that is not a number or date).
    qint64 toInteger() const;
    double toDouble() const;
    bool toBoolean() const;
    QString toString() const;
    double toDateTime() const;
    QChar toChar() const;
    // The object, or nullptr for nil and Empty; any other value raises.
    std::shared_ptr<ScriptObject> toObject() const;

    ScriptValue convertedTo(ScriptDeclType type) const;
    // The name used in conversion messages ("Integer", "Null", ...).
    QString typeName() const;

private:
    struct Null {};
    struct Date {
        double days = 0;
    };
    std::variant<std::monostate, Null, qint64, double, bool, Date, char16_t, QString, std::shared_ptr<ScriptObject>,
                 std::shared_ptr<const ScriptArray>>
        m_v;
};

struct ScriptArray {
    std::vector<ScriptValue> items;
};

// Text of a double as FloatToStr writes it: up to 15 significant digits, "E" for exponents.
QString ScriptFloatToString(double value);
// Parses a whole number ("12", " -7 ", "$1F"); false when the text is not one.
bool ScriptParseInteger(const QString& text, qint64& value);
// Parses a number with "." as the decimal separator; false when the text is not one.
bool ScriptParseDouble(const QString& text, double& value);
// The ordinal of an Integer, Char, one-character String or Boolean; false for other values.
bool ScriptOrdinal(const ScriptValue& value, qint64& ordinal);
