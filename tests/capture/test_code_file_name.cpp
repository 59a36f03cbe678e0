/*
 * Tests how scanned codes become file names in the lottery and inpatient work folders. It checks
 * character replacement, reserved base names per folder kind, the first file each planner picks
 * for a shared set of code cases, and the naming of inpatient batches without a code under a
 * frozen clock.
 */
#include "capture/code_file_name.h"
#include "capture/ipd_batch_plan.h"
#include "capture/ticket_filing.h"
#include "core/work_folders.h"
#include "platform/os/clock.h"
#include "tests/capture/code_name_cases.h"
#include "tests/capture/ipd_pages.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(CodeFileName, UnsafeCharactersBecomeUnderscores) {
    struct Case {
        QString code;
        const char* name;
    } cases[] = {
        {"670001234x01", "670001234x01"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"../..", "_._.."},
        {QString("a") + QChar(0) + "b\x01\x1f\x7f" + QChar(0x85), "a_b____"},
        {"tab\there", "tab_here"},
        {"...", "_.."},
        {".hidden", "_hidden"},
        {"a.b.", "a.b."},
        {"a b", "a b"},
        {QString::fromUtf8("ผป๑๒"), "ผป๑๒"},
        {"", ""},
        {".", ""},
        {"..", ""},
    };
    // The input is streamed so that a failure names its case.
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileNameFromCode(c.code).toStdString(), c.name) << c.code.toStdString();
}

// Per the cases, matching ignores letter case. zev_tmp, zev_tmp_ipd, ".", ".." and any base ending
// in _old are reserved in both folders; a base ending in _new is reserved only in the inpatient
// folder. Near misses such as zev_tmp_i, abc_old1 and abc_newer are not reserved.
TEST(CodeFileName, ReservedBaseNamesOfEachFolder) {
    struct Case {
        const char* base;
        bool lottery;
        bool inpatient;
    } cases[] = {
        {"zev_tmp", true, true},     {"Zev_Tmp", true, true},
        {"zev_tmp_ipd", true, true}, {"ZEV_TMP_IPD", true, true},
        {"zev_tmp_i", false, false}, {"abc_old", true, true},
        {"ABC_OLD", true, true},     {"_old", true, true},
        {"abc_old1", false, false},  {"abc_new", false, true},
        {"ABC_NEW", false, true},    {"abc_newer", false, false},
        {".", true, true},           {"..", true, true},
        {"nobarcode", false, false}, {"recovered_14122026_103000", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsReservedBaseName(c.base, WorkFolderKind::Lottery), c.lottery) << c.base;
        EXPECT_EQ(IsReservedBaseName(c.base, WorkFolderKind::Inpatient), c.inpatient) << c.base;
    }
}

// A first page carrying each code, in either folder: the file it is filed in, or the batch stopped.
TEST(CodeFileName, FirstPageOfEveryCodeInBothFolders) {
    for (const CodeNameCase& c : CodeNameCases()) {
        SCOPED_TRACE(c.label);
        // The lookup answers nullopt for every name, so each code is planned as if the lottery
        // folder were empty.
        TicketBatchPlanner lottery(LotteryWorkFolder(), [](const QString&) { return std::nullopt; });
        const TicketFilingStep ticket = lottery.add({c.code});
        // A refused write counts as no file, so an empty lotteryFile in a case means the lottery
        // planner refuses that code.
        EXPECT_EQ(ticket.write == TicketWrite::Refused ? QString() : ticket.fileName, c.lotteryFile);

        IpdPageRead page;
        page.codes = {c.code};
        // With no waiting files, the inpatient folder is planned as empty.
        const IpdBatchPlan ipd = PlanIpdBatch({page}, WaitingFilesOf());
        EXPECT_EQ(ipd.steps.isEmpty() ? QString() : ipd.steps.first().fileName, c.ipdFile);
        // The inpatient plan carries an error exactly when the case expects no file.
        EXPECT_EQ(ipd.error.has_value(), c.ipdFile.isEmpty());
    }
}

// Three batches without a code in the same second, each planned over the files the ones before left.
TEST(CodeFileName, NoBarcodeBatchesNeverReplaceEachOther) {
    // The fixed time makes the suffix predictable: 14122026_103000 is the frozen date and time as
    // day, month, year, then hour, minute, second.
    SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)); });
    const QStringList expected = {"nobarcode.tif", "nobarcode_14122026_103000.tif",
                                  "nobarcode_14122026_103000_2.tif", "nobarcode_14122026_103000_3.tif"};
    QMap<QString, int> waiting;
    QStringList ipdFiles;
    for (int batch = 0; batch < expected.size(); ++batch) {
        // Two pages without codes: the first starts a file and the second joins it.
        const IpdBatchPlan plan = PlanIpdBatch({IpdPageRead{}, IpdPageRead{}}, WaitingFilesOf(waiting));
        ASSERT_EQ(plan.steps.size(), 2);
        EXPECT_TRUE(plan.steps[0].startsNewFile);
        EXPECT_EQ(plan.steps[1].fileName, plan.steps[0].fileName);
        ipdFiles.append(plan.steps[0].fileName);
        // Recording the file as waiting with 2 pages makes the next plan avoid it. So batch 2
        // takes the timestamped name, and batches 3 and 4 add _2 and _3.
        waiting.insert(plan.steps[0].fileName, 2);
    }
    EXPECT_EQ(ipdFiles, expected);
    // Restores the real clock for later tests.
    SetClock({});
}
