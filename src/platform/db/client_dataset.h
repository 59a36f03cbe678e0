#pragma once
// An in-memory table that holds a data packet: a cursor, edit states, a change log with the
// original values, its delta, an index by fields and ".cds" files.
#include "platform/db/data_packet.h"

#include <QObject>
#include <QStringList>

class ClientDataSet;
class Provider;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class RecordStatus { Unmodified, Modified, Inserted, Deleted };

struct DataSetRecord {
    Row current;
    Row original; // Modified and Deleted records: the values as loaded
    RecordStatus status = RecordStatus::Unmodified;
    std::vector<bool> assigned; // Inserted records: the fields given a value
    quint64 changeOrder = 0;    // when the record was first changed
    bool wasInserted = false;   // a Deleted record that was inserted here: no change to send
};

// A field of the current record.
class Field {
public:
    Field(ClientDataSet* dataSet, int index) : m_dataSet(dataSet), m_index(index) {}
    const FieldDef& Def() const;
    const QString& FieldName() const { return Def().name; }
    int Index() const { return m_index; }

    DbValue Value() const;
    // Only in the edit and insert states; the value is converted to the field's type.
    void SetValue(const DbValue& value);
    bool IsNull() const { return Value().isEmpty(); }
    QString AsString() const { return Value().toString(); }
    qint64 AsInteger() const { return Value().toInt(); }

private:
    ClientDataSet* m_dataSet;
    int m_index;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit ClientDataSet(QObject* owner = nullptr, const QString& name = QString());

    // Loads the packet (closing the dataset first); a packet without columns leaves it closed.
    void SetData(const DataPacket& packet);
    void SetData(DataPacket&& packet);
    // The rows as they are now (changes included, deleted rows left out), in record order.
    DataPacket Data() const;
    // Opens with the packet of the provider, or empty with the field definitions already set.
    void Open();
    void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    DataSetState State() const { return m_state; }

    void SetFieldDefs(const FieldDefs& fields);
    const FieldDefs& FieldDefinitions() const { return m_fields; }
    Field Fields(int index);
    // Throws DbError for an unknown name.
    Field FieldByName(const QString& name);
    std::optional<Field> FindField(const QString& name);

    int RecordCount() const { return int(view().size()); }
    bool IsEmpty() const { return view().empty(); }
    bool Eof() const { return m_eof; }
    // True after First, and after Prior on the first record (always on an empty dataset).
    bool Bof() const { return m_bof || IsEmpty(); }
    // The current record's position in the current order, from 0.
    int Position() const { return m_cursor; }
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveTo(int position);
    // The value at a position of the current order (the edit buffer on the current record while editing).
    DbValue ValueAt(int position, int field) const;

    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    int ChangeCount() const;
    Delta GetDelta() const;
    void MergeChangeLog();

    // Field names separated by ";". Moves to the first matching record.
    bool Locate(const QString& fieldNames, const QList<DbValue>& values, LocateOptions options = {});
    // The order of the records: by these fields (";"-separated), or record order when empty.
    void SetIndexFieldNames(const QString& fieldNames);
    // Exact match on the index fields; moves to the record.
    bool FindKey(const QList<DbValue>& values);

    void SetProvider(Provider* provider) { m_provider = provider; }
    Provider* GetProvider() const { return m_provider; }
    // Sends a data request to the provider; no provider is an error.
    DbValue DataRequest(const DbValue& request);

    // ".cds": CBOR with a format name and a version. Throw DbError on failure.
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);

    // Every record with its change state, for the file format.
    const std::vector<DataSetRecord>& Records() const { return m_records; }
    void RestoreRecords(const FieldDefs& fields, std::vector<DataSetRecord> records);

signals:
    // The rows, their order or the state changed.
    void dataChanged();

private:
    friend class Field;
    DbValue currentValue(int field) const;
    void setBufferValue(int field, const DbValue& value);
    void requireActive() const;
    void requireBrowse(const char* operation) const;
    const std::vector<int>& view() const { return m_indexFields.empty() ? m_natural : m_sorted; }
    int currentRecord() const { return view().at(size_t(m_cursor)); }
    void rebuildNatural();
    void sortView();
    void placeInSorted(int record);
    void removeFromViews(int record); // the record at the cursor
    void setCursor(int position);
    void startInsert(int position);
    int positionOfRecord(int record) const;
    std::vector<int> fieldIndexes(const QString& fieldNames) const;
    int compareRecords(int a, int b) const;

    FieldDefs m_fields;
    std::vector<DataSetRecord> m_records;
    std::vector<int> m_natural; // records shown, in record order (inserts where they were made)
    std::vector<int> m_sorted;  // the same, in index order, while an index is set
    int m_cursor = 0;
    bool m_eof = true;
    bool m_bof = true;
    DataSetState m_state = DataSetState::Inactive;
    Row m_buffer;
    std::vector<bool> m_bufferTouched;
    int m_insertPosition = 0;
    QString m_indexFieldNames;
    std::vector<int> m_indexFields;
    quint64 m_changeCounter = 0;
    Provider* m_provider = nullptr;
};

// Converts a value to the kind that a field of this type holds; throws DbError when it cannot.
DbValue ConvertToField(const FieldDef& field, const DbValue& value);
// Locate's test of one row: the values of the fields (indexes into the row) against the wanted ones;
// a missing wanted value stands for Null.
bool LocateMatches(const Row& row, const std::vector<int>& fields, const QList<DbValue>& values,
                   LocateOptions options);
// Order of two values of one field: empty first, numbers by value, text by code point.
int CompareValues(const DbValue& a, const DbValue& b);
