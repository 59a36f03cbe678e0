/*
 * Checks that ResyncIpdCounters raises the `serial` rows named patient_id and visit_ipd_id to the
 * highest ids stored in zev_patient and zev_visit_ipd. It never lowers a counter. A step that
 * fails is reported in one message box while the other step still runs. Each case seeds both
 * tables the same way, makes one resync call and then reads back both counters.
 */
#include "capture/ipd_counter_resync.h"
#include "tests/capture/ipd_import_fixture.h"
#include "tests/support/dialog_recorder.h"

namespace {

// One scenario, applied to zev_patient and to zev_visit_ipd alike before a single resync call.
struct ResyncCase {
    const char* name;
    int storedMax; // highest id in the table; 0 for an empty table
    int counter;   // the counter before; -1 when it has no row
    int expected;  // the counter after
};

class IpdCounterResync : public IpdImportTest {};

// The expected value is the larger of stored max and counter. "behind" 41 vs 10 gives 41, and
// "ahead" keeps 100. The empty table keeps 5. A missing row is created as 7, and a NULL counter
// becomes 12.
TEST_F(IpdCounterResync, RaisesTheCountersToTheStoredIdsAndNeverLowersThem) {
    const ResyncCase cases[] = {
        {"behind", 41, 10, 41},        {"ahead", 41, 100, 100},      {"empty table", 0, 5, 5},
        {"missing counter", 7, -1, 7}, {"null counter", 12, -2, 12},
    };
    // extra starts with a comma so it appends to the `set` list; zev_visit_ipd rows also get an
    // and hn filled in.
    const struct {
        const char* table;
        const char* id;
        const char* extra;
    } tables[] = {{"zev_patient", "patient_id", ""},
                  {"zev_visit_ipd", "visit_ipd_id", ", an = 'x', hn = 'y'"}};
    for (const ResyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& t : tables) {
            const QString table = QString::fromLatin1(t.table);
            const QString id = QString::fromLatin1(t.id);
            // Both the table and its counter row are cleared, so each case starts without rows
            // left by the case before.
            archiveExecute("delete from " + table);
            archiveExecute("delete from serial where name = '" + id + "'");
            if (c.storedMax > 0)
                archiveExecute(QStringLiteral("insert into %1 set %2 = %3%4")
                                   .arg(table, id)
                                   .arg(c.storedMax)
                                   .arg(t.extra));
            // A counter of -1 inserts no row, while -2 inserts a row whose serial_no is NULL.
            if (c.counter >= 0)
                archiveExecute(QStringLiteral("insert into serial values ('%1', %2)").arg(id).arg(c.counter));
            if (c.counter == -2)
                archiveExecute(QStringLiteral("insert into serial values ('%1', NULL)").arg(id));
        }
        // One call resyncs both counters.
        ResyncIpdCounters(dm->zr1);
        for (const auto& t : tables)
            EXPECT_EQ(archiveRows(QStringLiteral("select serial_no from serial where name = '%1'").arg(t.id)),
                      QStringList{QString::number(c.expected)})
                << t.id;
    }
    // A successful resync shows no message box in any case.
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(IpdCounterResync, AFailingStepTakesANumberAndTheNextStepRuns) {
    // Dropping zev_patient makes the patient step fail while zev_visit_ipd stays usable.
    archiveExecute(QStringLiteral("drop table zev_patient"));
    archiveExecute(QStringLiteral("insert into zev_visit_ipd set visit_ipd_id = 9, an = 'x', hn = 'y'"));
    Dialogs().acceptMessages();
    ResyncIpdCounters(dm->zr1);
    ASSERT_EQ(Dialogs().texts().size(), 1);
    EXPECT_TRUE(Dialogs().texts().front().startsWith(QStringLiteral("Error serial zev_patient : ")));
    EXPECT_TRUE(Dialogs().texts().front().contains(QStringLiteral("zev_patient")));
    // The failed step still leaves patient_id at 1, and the visit step goes on to set visit_ipd_id
    // to the stored 9. archiveRows joins columns with "|".
    EXPECT_EQ(archiveRows(QStringLiteral("select name, serial_no from serial where name in "
                                         "('patient_id', 'visit_ipd_id') order by name")),
              (QStringList{QStringLiteral("patient_id|1"), QStringLiteral("visit_ipd_id|9")}));
}

} // namespace
