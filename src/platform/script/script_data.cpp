/*
 * Registers four script classes (TField, TDataSet, TClientDataSet and TQuery) with the script
 * engine, binding each script property, method and indexed member to a lambda that calls the
 * matching C++ accessor. The scriptClass() overrides look those classes up by name, and each
 * caches the result in a function-local static on its first call, so RegisterDataScriptClasses
 * must have run before any of them is first called. Name lookups that miss become script
 * exceptions rather than null objects, and the anonymous-namespace helpers turn loosely typed
 * script arguments into the option and key types that Locate takes.
 */
#include "platform/script/script_data.h"

#include "platform/script/script_error.h"
#include "platform/script/script_strings.h"

namespace {

// Upcasts the field to ScriptObject so the script receives an object value. A null pointer raises
// a ScriptException of class "Exception" carrying the caller's message, so FieldByName, Fields and
// ParamByName never hand a null object to the script.
ScriptValue fieldValue(const std::shared_ptr<ScriptField>& field, const QString& what) {
    if (!field)
        throw ScriptException(QStringLiteral("Exception"), what);
    return ScriptValue(std::static_pointer_cast<ScriptObject>(field));
}

// A non-array argument yields default-constructed options. Each array item is read as an ordinal:
// 0 sets caseInsensitive, 1 sets partialKey, and other values are ignored. Flags are OR-ed, so
// repeats are harmless. For example, [1, 0] sets both flags.
ScriptLocateOptions locateOptions(const ScriptValue& options) {
    ScriptLocateOptions result;
    if (options.type() != ScriptType::Array)
        return result;
    for (const ScriptValue& item : options.items()) {
        // Starts at -1 so that, if ScriptOrdinal leaves it unchanged, the item matches neither
        // flag.
        qint64 ordinal = -1;
        ScriptOrdinal(item, ordinal);
        result.caseInsensitive |= ordinal == 0;
        result.partialKey |= ordinal == 1;
    }
    return result;
}

// Locate always receives a list. A scalar such as 5 becomes the one-element list [5], and an array
// is copied element by element.
QList<ScriptValue> keyValues(const ScriptValue& values) {
    if (values.type() != ScriptType::Array)
        return {values};
    return QList<ScriptValue>(values.items().begin(), values.items().end());
}

// Each As* getter maps null to a neutral value: an empty QString, 0, 0.0, date-time 0.0 or false.
// Each As* setter converts the incoming value first, so assigning through AsInteger stores an
// integer, while Value stores what it is given unchanged.
void registerField() {
    ScriptClassBuilder<ScriptField>(RegisterScriptClass(QStringLiteral("TField")))
        .property(QStringLiteral("FieldName"), [](ScriptField& f) { return f.fieldName(); })
        .property(
            QStringLiteral("Value"), [](ScriptField& f) { return f.value(); },
            [](ScriptField& f, const ScriptValue& v) { f.setValue(v); })
        .property(QStringLiteral("IsNull"), [](ScriptField& f) { return f.value().isNull(); })
        .property(
            QStringLiteral("AsString"),
            [](ScriptField& f) {
                const ScriptValue v = f.value();
                return v.isNull() ? QString() : v.toString();
            },
            [](ScriptField& f, const ScriptValue& v) { f.setValue(v.toString()); })
        .property(
            QStringLiteral("AsInteger"),
            [](ScriptField& f) {
                const ScriptValue v = f.value();
                return v.isNull() ? qint64(0) : v.toInteger();
            },
            [](ScriptField& f, const ScriptValue& v) { f.setValue(v.toInteger()); })
        .property(
            QStringLiteral("AsFloat"),
            [](ScriptField& f) {
                const ScriptValue v = f.value();
                return v.isNull() ? 0.0 : v.toDouble();
            },
            [](ScriptField& f, const ScriptValue& v) { f.setValue(v.toDouble()); })
        .property(
            QStringLiteral("AsDateTime"),
            [](ScriptField& f) {
                const ScriptValue v = f.value();
                // Wrapping with ScriptValue::dateTime keeps the result typed as a date-time even
                // when the field is null.
                return ScriptValue::dateTime(v.isNull() ? 0.0 : v.toDateTime());
            },
            [](ScriptField& f, const ScriptValue& v) { f.setValue(ScriptValue::dateTime(v.toDateTime())); })
        .property(
            QStringLiteral("AsBoolean"),
            [](ScriptField& f) {
                const ScriptValue v = f.value();
                // Short-circuits, so toBoolean is never called on a null value.
                return !v.isNull() && v.toBoolean();
            },
            [](ScriptField& f, const ScriptValue& v) { f.setValue(v.toBoolean()); });
}

// The Active setter turns true into open() and false into close(). The navigation and editing
// methods ignore their arguments and return nothing to the script.
void registerDataset() {
    using D = ScriptDataset;
    ScriptClassBuilder<D>(RegisterScriptClass(QStringLiteral("TDataSet")))
        .property(
            QStringLiteral("Active"), [](D& d) { return d.isActive(); },
            [](D& d, const ScriptValue& v) { v.toBoolean() ? d.open() : d.close(); })
        .method(QStringLiteral("Open"), [](D& d, const ScriptArgs&) { d.open(); })
        .method(QStringLiteral("Close"), [](D& d, const ScriptArgs&) { d.close(); })
        .method(QStringLiteral("First"), [](D& d, const ScriptArgs&) { d.first(); })
        .method(QStringLiteral("Next"), [](D& d, const ScriptArgs&) { d.next(); })
        .method(QStringLiteral("Prior"), [](D& d, const ScriptArgs&) { d.prior(); })
        .method(QStringLiteral("Last"), [](D& d, const ScriptArgs&) { d.last(); })
        .property(QStringLiteral("Eof"), [](D& d) { return d.eof(); })
        .property(QStringLiteral("Bof"), [](D& d) { return d.bof(); })
        .method(QStringLiteral("FieldByName"),
                [](D& d, const ScriptArgs& a) {
                    const QString name = a[0].toString();
                    return fieldValue(d.fieldByName(name), QStringLiteral("Field '%1' not found").arg(name));
                })
        .indexed(QStringLiteral("Fields"),
                 [](D& d, const ScriptArgs& a) {
                     const qint64 i = a[0].toInteger();
                     // Checked against fieldCount before the narrowing to int, so only in-range
                     // indices reach field(). With three fields, index 3 raises EListError "List
                     // index out of bounds (3)".
                     if (i < 0 || i >= d.fieldCount())
                         throw ScriptException(QStringLiteral("EListError"),
                                               QStringLiteral("List index out of bounds (%1)").arg(i));
                     // A null field at a valid index is still reported through fieldValue.
                     return fieldValue(d.field(int(i)), QStringLiteral("Field %1 not found").arg(i));
                 })
        .property(QStringLiteral("FieldCount"), [](D& d) { return d.fieldCount(); })
        .property(QStringLiteral("RecordCount"), [](D& d) { return d.recordCount(); })
        .method(QStringLiteral("Edit"), [](D& d, const ScriptArgs&) { d.edit(); })
        .method(QStringLiteral("Insert"), [](D& d, const ScriptArgs&) { d.insert(); })
        .method(QStringLiteral("Append"), [](D& d, const ScriptArgs&) { d.append(); })
        .method(QStringLiteral("Post"), [](D& d, const ScriptArgs&) { d.post(); })
        .method(QStringLiteral("Cancel"), [](D& d, const ScriptArgs&) { d.cancel(); })
        .method(QStringLiteral("Delete"), [](D& d, const ScriptArgs&) { d.deleteRecord(); })
        .method(QStringLiteral("Locate"), [](D& d, const ScriptArgs& a) {
            // a[0] is passed as a string, a[1] may be a scalar or an array of key values, and a[2]
            // holds the option ordinals. Locate's own result is returned to the script.
            return d.locate(a[0].toString(), keyValues(a[1]), locateOptions(a[2]));
        });
}

void registerClientDataset() {
    using C = ScriptClientDataset;
    // Registered with TDataSet as a second name after registerDataset has run. Delta and
    // ChangeCount have no setter, so they are read-only to scripts.
    ScriptClassBuilder<C>(RegisterScriptClass(QStringLiteral("TClientDataSet"), QStringLiteral("TDataSet")))
        .property(
            QStringLiteral("Data"), [](C& c) { return c.data(); },
            [](C& c, const ScriptValue& v) { c.setData(v); })
        .property(QStringLiteral("Delta"), [](C& c) { return c.delta(); })
        .property(QStringLiteral("ChangeCount"), [](C& c) { return c.changeCount(); });
}

void registerQuery() {
    using Q = ScriptQuery;
    ScriptClassBuilder<Q>(RegisterScriptClass(QStringLiteral("TQuery"), QStringLiteral("TDataSet")))
        .property(QStringLiteral("SQL"),
                  [](Q& q) { return ScriptValue(std::static_pointer_cast<ScriptObject>(q.sql())); })
        .method(QStringLiteral("ExecSQL"), [](Q& q, const ScriptArgs&) { q.execSql(); })
        .method(QStringLiteral("ParamByName"), [](Q& q, const ScriptArgs& a) {
            const QString name = a[0].toString();
            return fieldValue(q.paramByName(name), QStringLiteral("Parameter '%1' not found").arg(name));
        });
}

} // namespace

const ScriptClass& ScriptField::scriptClass() const {
    // The static is initialised once, on the first call, by looking the class up by name. Calls
    // before registration therefore depend on what ScriptClassNamed does for an unknown name.
    static const ScriptClass& cls = ScriptClassNamed(QStringLiteral("TField"));
    return cls;
}

const ScriptClass& ScriptDataset::scriptClass() const {
    static const ScriptClass& cls = ScriptClassNamed(QStringLiteral("TDataSet"));
    return cls;
}

const ScriptClass& ScriptClientDataset::scriptClass() const {
    static const ScriptClass& cls = ScriptClassNamed(QStringLiteral("TClientDataSet"));
    return cls;
}

const ScriptClass& ScriptQuery::scriptClass() const {
    static const ScriptClass& cls = ScriptClassNamed(QStringLiteral("TQuery"));
    return cls;
}

void RegisterDataScriptClasses() {
    // TDataSet is registered before the two classes that name it in their own registration.
    registerField();
    registerDataset();
    registerClientDataset();
    registerQuery();
}
