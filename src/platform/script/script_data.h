#pragma once
// What scripts see of the data layer: a field, a dataset, a client dataset and a query. These are
// interfaces; the program binds them to its own dataset and query classes by deriving from them.
// Script members:
//   TField:  AsString, AsInteger, AsFloat, AsDateTime, AsBoolean, Value, IsNull, FieldName
//            (a query's parameter is a TField too)
//   TDataSet: Open, Close, Active, First, Next, Prior, Last, Eof, Bof, FieldByName(Name), Fields[i],
//            FieldCount, RecordCount, Edit, Insert, Append, Post, Cancel, Delete,
//            Locate(KeyFields, KeyValues, Options) with Options a set of loCaseInsensitive, loPartialKey
//            and KeyValues one value or an array of values
//   TClientDataSet (a TDataSet): Data, Delta, ChangeCount
//   TQuery (a TDataSet): SQL (a TStrings), ExecSQL, ParamByName(Name)
// A Null field reads as '' through AsString, 0 through AsInteger, AsFloat and AsDateTime, False through
// AsBoolean; Value gives Null.
#include "platform/script/script_object.h"

class ScriptStrings;

class ScriptField : public ScriptObject {
public:
    const ScriptClass& scriptClass() const override;
    virtual QString fieldName() const = 0;
    // Null when the field is null.
    virtual ScriptValue value() const = 0;
    virtual void setValue(const ScriptValue& value) = 0;
};

struct ScriptLocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class ScriptDataset : public ScriptObject {
public:
    const ScriptClass& scriptClass() const override;
    virtual bool isActive() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual void last() = 0;
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    // Raises when the dataset has no field of that name.
    virtual std::shared_ptr<ScriptField> fieldByName(const QString& name) = 0;
    virtual int fieldCount() const = 0;
    virtual std::shared_ptr<ScriptField> field(int index) = 0;
    virtual int recordCount() const = 0;
    virtual void edit() = 0;
    virtual void insert() = 0;
    virtual void append() = 0;
    virtual void post() = 0;
    virtual void cancel() = 0;
    virtual void deleteRecord() = 0;
    // keyFields separated by ";", one value per key field.
    virtual bool locate(const QString& keyFields, const QList<ScriptValue>& keyValues,
                        ScriptLocateOptions options) = 0;
};

class ScriptClientDataset : public ScriptDataset {
public:
    const ScriptClass& scriptClass() const override;
    // The data packet and the change log's delta, as host objects.
    virtual ScriptValue data() const = 0;
    virtual void setData(const ScriptValue& data) = 0;
    virtual ScriptValue delta() const = 0;
    virtual int changeCount() const = 0;
};

class ScriptQuery : public ScriptDataset {
public:
    const ScriptClass& scriptClass() const override;
    // The statement's lines; the query reads them when it opens or executes.
    virtual std::shared_ptr<ScriptStrings> sql() = 0;
    virtual void execSql() = 0;
    // Raises when the statement has no parameter of that name.
    virtual std::shared_ptr<ScriptField> paramByName(const QString& name) = 0;
};

void RegisterDataScriptClasses();
