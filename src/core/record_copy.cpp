/*
 * Copies one record's field values between datasets. fieldPairs decides which source field feeds
 * which destination field, and sourceValue turns an empty value into Null. The two entry points
 * differ in the error text for a destination that is not being edited, and in whether
 * auto-increment fields and rejected values stop the copy.
 */
#include "core/record_copy.h"

#include "platform/db/db_error.h"

#include <utility>
#include <vector>

namespace {

// Indexes into the source's and the destination's field definition lists.
struct FieldPair {
    int source;
    int destination;
};

bool isEditing(const ClientDataSet& dataSet) {
    return dataSet.State() == DataSetState::Edit || dataSet.State() == DataSetState::Insert;
}

// By name: every source field that has a namesake. By position: the i-th definitions of both, for
// as many as the shorter list holds.
std::vector<FieldPair> fieldPairs(const FieldDefs& source, const FieldDefs& destination, bool byName) {
    std::vector<FieldPair> pairs;
    if (byName) {
        for (int i = 0; i < source.size(); ++i)
            if (const int d = IndexOfField(destination, source[i].name); d >= 0)
                pairs.push_back({i, d});
        return pairs;
    }
    const qsizetype count = std::min(source.size(), destination.size());
    for (int i = 0; i < count; ++i)
        pairs.push_back(
            {IndexOfField(source, source[i].name), IndexOfField(destination, destination[i].name)});
    return pairs;
}

// The source's value, Null for a field without one.
DbValue sourceValue(ClientDataSet& source, int field) {
    const DbValue value = source.Fields(field).Value();
    // An empty value is sent as an explicit Null so that the destination field receives Null.
    return value.isEmpty() ? DbValue::Null() : value;
}

} // namespace

void CopyDataSetRecord(ClientDataSet& source, ClientDataSet& destination, bool byName) {
    if (!isEditing(destination)) {
        const QString text = QStringLiteral("Dataset not in edit or insert mode");
        // The dataset's object name prefixes the message when it has one, as in "orders: Dataset
        // not in edit or insert mode".
        throw DbError(destination.objectName().isEmpty() ? text : destination.objectName() + ": " + text);
    }
    for (const FieldPair& pair :
         fieldPairs(source.FieldDefinitions(), destination.FieldDefinitions(), byName)) {
        // The test reads the destination's definitions, so an auto-increment column is never
        // written, even when the source has a value for it.
        if (destination.FieldDefinitions()[pair.destination].autoIncrement)
            continue;
        destination.Fields(pair.destination).SetValue(sourceValue(source, pair.source));
    }
}

void CopyMyQueryRecord(ClientDataSet& source, ClientDataSet& destination, bool byName) {
    if (!isEditing(destination))
        throw DbError(QStringLiteral("SNotEditing"));
    for (const FieldPair& pair :
         fieldPairs(source.FieldDefinitions(), destination.FieldDefinitions(), byName)) {
        try {
            // Only DbError is swallowed; any other exception still ends the copy.
            destination.Fields(pair.destination).SetValue(sourceValue(source, pair.source));
        } catch (const DbError&) {
        }
    }
}
