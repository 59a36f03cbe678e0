/*
 * Tests CopyDataSetRecord and CopyMyQueryRecord, which copy the current record of a source
 * ClientDataSet into a destination in Edit or Insert state, pairing fields either by name or by
 * position. A table of cases drives the main test. Each case runs twice: once editing the loaded
 * row, and once on an appended row filled with the same values. The destination must keep its
 * state and stay unposted. Further tests check that CopyMyQueryRecord also writes auto-increment
 * fields, that a value the destination cannot convert stops CopyDataSetRecord but is skipped by
 * CopyMyQueryRecord, and that a browsing destination is refused with its values left as they were.
 */
#include "core/record_copy.h"
#include "platform/db/db_error.h"

#include <gtest/gtest.h>

namespace {

// autoIncrement defaults to false, so only the fields a case marks as auto-increment pass true.
FieldDef def(const char* name, FieldType type, bool autoIncrement = false) {
    FieldDef field;
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.autoIncrement = autoIncrement;
    return field;
}

// Replaces the dataset's data with a one-row packet, so that row becomes the current record the
// copy reads or writes.
void load(ClientDataSet& dataSet, const FieldDefs& fields, const Row& row) {
    dataSet.SetData(DataPacket{fields, {row}});
}

// Reads every field of the current record in definition order, giving a Row that compares directly
// with a case's expected row.
Row valuesOf(ClientDataSet& dataSet) {
    Row row;
    for (int i = 0; i < dataSet.FieldDefinitions().size(); ++i)
        row.push_back(dataSet.Fields(i).Value());
    return row;
}

// kOld is the starting value of destination date fields, so seeing it afterwards shows the field
// was not written.
const QDateTime kVisit(QDate(2021, 1, 31), QTime(10, 20, 30));
const QDate kOld(2000, 1, 1);

// id 7, hn "000123", qty "42", visit, born Null
const FieldDefs kSourceFields{def("id", FieldType::Integer), def("hn", FieldType::String),
                              def("qty", FieldType::String), def("visit", FieldType::DateTime),
                              def("born", FieldType::Date)};
// The source's last value is Null, so a by-name copy into "born" shows that Null replaces the
// destination's kOld instead of being skipped.
const Row kSourceRow{7, "000123", "42", kVisit, DbValue::Null()};

// One table row per pairing: byName selects name or position pairing, and copied is the whole
// destination row expected afterwards, untouched fields included.
struct CopyCase {
    const char* name;
    bool byName;
    FieldDefs sourceFields;
    Row sourceRow;
    FieldDefs destinationFields;
    // Loaded before the copy and, in the insert run, also written into the appended row, so both
    // runs start from the same values.
    Row destinationRow;
    // In the conversion case the destination type decides the result: text becomes a date or a
    // float, numbers and date-times become text, and 9000000000, beyond the 32-bit range, has to
    // arrive intact in a LargeInt field.
    Row copied;
};

// In the first case "QTY" pairs with "qty" regardless of letter case, and text "42" becomes
// integer 42. "extra" has no namesake and keeps "keep", the auto-increment "id" keeps 99, and the
// DateTime visit loses its time in a Date field. Positional cases pair only as many fields as the
// shorter list holds. For example, with five source and three destination fields, 7 becomes "7",
// "000123" becomes 123 (its leading zeros lost), and "42" stays "42". An auto-increment
// destination at position one is skipped without shifting the later pairs.
const CopyCase kCopyCases[] = {
    {"by name: namesakes only, auto-increment kept, Null stays Null",
     true,
     kSourceFields,
     kSourceRow,
     {def("id", FieldType::Integer, true), def("extra", FieldType::String), def("QTY", FieldType::Integer),
      def("hn", FieldType::String), def("visit", FieldType::Date), def("born", FieldType::Date)},
     {99, "keep", 0, "x", kOld, kOld},
     {99, "keep", 42, "000123", kVisit.date(), DbValue::Null()}},
    {"by position: 5 source and 3 destination definitions copy three pairs",
     false,
     kSourceFields,
     kSourceRow,
     {def("a", FieldType::String), def("b", FieldType::Integer), def("c", FieldType::String)},
     {"", 0, ""},
     {"7", 123, "42"}},
    {"by position: 3 source and 5 destination definitions copy three pairs",
     false,
     {def("x", FieldType::Integer), def("y", FieldType::String), def("z", FieldType::String)},
     {1, "y", "z"},
     {def("a", FieldType::String), def("b", FieldType::String), def("c", FieldType::String),
      def("d", FieldType::String), def("e", FieldType::String)},
     {"", "", "", "keep", "keep"},
     {"1", "y", "z", "keep", "keep"}},
    {"by position: an auto-increment destination is skipped",
     false,
     {def("x", FieldType::Integer), def("y", FieldType::String)},
     {5, "y"},
     {def("id", FieldType::Integer, true), def("b", FieldType::String)},
     {99, ""},
     {99, "y"}},
    {"conversion by the destination's type",
     false,
     {def("t", FieldType::String), def("n", FieldType::Integer), def("f", FieldType::String),
      def("d", FieldType::DateTime), def("m", FieldType::Memo), def("big", FieldType::String)},
     {"2021-02-03", 15, "2.5", kVisit, "ข้อความ", "9000000000"},
     {def("t", FieldType::Date), def("n", FieldType::String), def("f", FieldType::Float),
      def("d", FieldType::String), def("m", FieldType::String), def("big", FieldType::LargeInt)},
     {kOld, "", 0.0, "", "", 0},
     {QDate(2021, 2, 3), "15", 2.5, "2021-01-31 10:20:30", "ข้อความ", qint64(9000000000)}},
};

} // namespace

TEST(CopyDataSetRecord, CopiesByTheRulesOfEachPairing) {
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.name);
        // Each case runs once against the edited loaded row and once against an appended row.
        for (const bool inserting : {false, true}) {
            ClientDataSet source, destination;
            load(source, c.sourceFields, c.sourceRow);
            load(destination, c.destinationFields, c.destinationRow);
            if (inserting) {
                // Append starts an empty record, so the destination values are written into it to
                // give the insert run the same starting point as the edit run.
                destination.Append();
                for (size_t i = 0; i < c.destinationRow.size(); ++i)
                    destination.Fields(int(i)).SetValue(c.destinationRow[i]);
            } else {
                destination.Edit();
            }
            CopyDataSetRecord(source, destination, c.byName);
            EXPECT_EQ(valuesOf(destination), c.copied) << (inserting ? "insert" : "edit");
            EXPECT_EQ(destination.State(), inserting ? DataSetState::Insert : DataSetState::Edit);
            // A change count of zero shows the copy does not post; the record stays pending in its
            // Edit or Insert state.
            EXPECT_EQ(destination.ChangeCount(), 0); // not posted
        }
    }
}

// Shares the source row and pairing rules of the first test, but the auto-increment "id" takes the
// source's 7 instead of keeping 99.
TEST(CopyMyQueryRecord, PairsFieldsLikeCopyDataSetRecordButCopiesAutoIncrementFields) {
    const FieldDefs destinationFields{def("id", FieldType::Integer, true), def("hn", FieldType::String),
                                      def("born", FieldType::Date)};
    // By name, "born" takes the source's Null. By position, the three pairs are id, hn and qty
    // against id, hn and born.
    const struct {
        bool byName;
        Row copied;
    } cases[] = {
        {true, {7, "000123", DbValue::Null()}},
        {false, {7, "000123", kOld}}, // the third pair is qty "42", which a date field cannot take
    };
    for (const auto& c : cases) {
        ClientDataSet source, destination;
        load(source, kSourceFields, kSourceRow);
        load(destination, destinationFields, {99, "x", kOld});
        destination.Edit();
        // A value that fails to convert here leaves the field as it was and raises no error, as
        // the positional case shows.
        CopyMyQueryRecord(source, destination, c.byName);
        EXPECT_EQ(valuesOf(destination), c.copied) << c.byName;
    }
}

TEST(RecordCopy, AValueTheDestinationCannotTakeStopsOneCopyAndIsSkippedByTheOther) {
    const FieldDefs sourceFields{def("a", FieldType::String), def("b", FieldType::String),
                                 def("c", FieldType::String)};
    const FieldDefs destinationFields{def("a", FieldType::Integer), def("b", FieldType::Integer),
                                      def("c", FieldType::Integer)};
    const Row before{1, 2, 3};
    const auto prepare = [&](ClientDataSet& source, ClientDataSet& destination) {
        // The middle value "abc" cannot become an integer, while "10" and "30" can, so both copies
        // convert the first field before reaching the bad one.
        load(source, sourceFields, {"10", "abc", "30"});
        load(destination, destinationFields, before);
        destination.Edit();
    };
    {
        ClientDataSet source, destination;
        prepare(source, destination);
        // CopyDataSetRecord throws at "b" after "a" has already taken 10; nothing is undone, and
        // "c" keeps its 3 because the copy stopped.
        EXPECT_THROW(CopyDataSetRecord(source, destination, true), DbError);
        EXPECT_EQ(valuesOf(destination), Row({10, 2, 3}));
    }
    {
        ClientDataSet source, destination;
        prepare(source, destination);
        // CopyMyQueryRecord skips "b", keeping 2, and goes on to write 30 into "c"; positional
        // pairing matches the name pairing here because the names line up.
        CopyMyQueryRecord(source, destination, false);
        EXPECT_EQ(valuesOf(destination), Row({10, 2, 30}));
    }
}

TEST(RecordCopy, ADestinationThatIsOnlyBrowsingIsRefusedAndKeepsItsValues) {
    const struct {
        const char* destinationName;
        void (*copy)(ClientDataSet&, ClientDataSet&, bool);
        const char* message;
    } cases[] = {
        {"", CopyDataSetRecord, "Dataset not in edit or insert mode"},
        {"cds", CopyDataSetRecord, "cds: Dataset not in edit or insert mode"},
        {"cds", CopyMyQueryRecord, "SNotEditing"},
    };
    for (const auto& c : cases) {
        for (const bool byName : {true, false}) {
            ClientDataSet source;
            // The second constructor argument gives the destination the name that appears in the
            // error message.
            ClientDataSet destination(nullptr, QString::fromLatin1(c.destinationName));
            load(source, kSourceFields, kSourceRow);
            load(destination, kSourceFields, {1, "x", "y", kVisit, kOld});
            try {
                c.copy(source, destination, byName);
                // Reached only when the copy returned without throwing into a dataset in Browse
                // state.
                ADD_FAILURE() << "copied into a browsing dataset: " << c.message;
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), c.message);
            }
            // For both pairings, the refusal leaves the destination browsing and leaves every
            // loaded value unchanged.
            EXPECT_EQ(destination.State(), DataSetState::Browse);
            EXPECT_EQ(valuesOf(destination), Row({1, "x", "y", kVisit, kOld}));
        }
    }
}
