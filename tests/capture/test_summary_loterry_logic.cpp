/*
 * Tests the ticket review and merge helpers. These cover how ticket files in a folder are listed
 * and named, how fixed slices of an entry name become the year, draw, set and number fields, and
 * which list entries become export rows. They also check the page order a merge produces and that
 * a merge either rewrites the target whole and removes the merged files, or leaves every file as
 * it was.
 */
#include "capture/ticket_merge.h"
#include "capture/ticket_review.h"
#include "platform/os/app_paths.h"
#include "review_files.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {} // namespace

// Every ".tif" is removed, in any case and anywhere in the name: "x.tifx.TIF" loses both and
// becomes "xx".
TEST(TicketReview, EntryNamesDropEveryOccurrenceOfTheExtension) {
    struct Case {
        QString file;
        QString entry;
    };
    const Case cases[] = {
        {"69-12-34-567890.tif", "69-12-34-567890"},
        {"B.TIF", "B"},
        {"a.tif.tif", "a"},
        {"x.tifx.TIF", "xx"},
        {"nobarcode_14122026_103000.tif", "nobarcode_14122026_103000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicketEntryName(c.file), c.entry) << c.file.toStdString();
}

TEST(TicketReview, TicketFilesAreTheVisibleTifFilesInAlphabeticalOrder) {
    const QString folder = GetTempFolder() + "zevo/";
    // This makes a directory named like a ticket, which must not be listed as one.
    QDir().mkpath(folder + "d.tif");
    for (const char* name :
         {"b.tif", "A.tif", "c.TIF", "B.tif", "notes.txt", ".hidden.tif", ".b.tif.1234.part", "zev_tmp.tif"})
        touch(folder + name);
    // Hidden files, partial downloads, zev_tmp.tif and other extensions are left out. A missing
    // folder gives an empty list, not an error.
    EXPECT_EQ(TicketFileNames(folder), QStringList({"A.tif", "B.tif", "b.tif", "c.TIF"}));
    EXPECT_TRUE(TicketFileNames(folder + "missing/").isEmpty());

    const TicketEntry entry = TicketEntryOf(folder, "c.TIF");
    EXPECT_EQ(entry.name, "c");
    EXPECT_EQ(entry.path, folder + "c.TIF");
}

// Names of eleven characters or fewer give empty fields. Longer ones are sliced at fixed places:
// "69-12-34-567" keeps only "567" as the number, and "69-12-34-567890x90" stops the number after
// six characters.
TEST(TicketReview, TicketFieldsComeFromNamesLongerThanElevenCharacters) {
    struct Case {
        QString entry;
        TicketFields fields; // year, draw, set, number
    };
    const Case cases[] = {
        {"69-12-34-567890", {"69", "12", "34", "567890"}},
        {"69-12-34-567890x90", {"69", "12", "34", "567890"}},
        {"nobarcode", {}},
        {"nobarcode_14122026_103000", {"no", "ar", "od", "_14122"}},
        {"69-12-34-56", {}},
        {"69-12-34-567", {"69", "12", "34", "567"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicketFieldsOf(c.entry), c.fields) << c.entry.toStdString();
}

// "nobarcode" gives no row, but the indexes of later entries are not shifted. "short" still gives
// a row, with empty fields.
TEST(TicketReview, ExportRowsSkipNobarcodeAndKeepTheListIndex) {
    const QList<TicketExportRow> expected = {
        {0, {"69", "12", "34", "567890"}},
        {2, {}},
        {3, {"70", "01", "02", "000001"}},
    };
    EXPECT_EQ(TicketExportRows({"69-12-34-567890", "nobarcode", "short", "70-01-02-000001"}), expected);
}

// P{file, page} names file 0 as the target and 1.. as the merged files in order. With {2, {2, 1}},
// the one page of file 2 comes first, then both pages of file 1, then the target.
TEST(TicketMerge, EachMergedFileGoesInFrontOfTheEarlierOnes) {
    using P = MergedPage;
    struct Case {
        int target;
        QList<int> merged;
        QList<MergedPage> order;
    };
    const Case cases[] = {
        // T = t1,t2 + a1,a2 -> a1,a2,t1,t2; + b1 -> b1,a1,a2,t1,t2
        {2, {2}, {P{1, 0}, P{1, 1}, P{0, 0}, P{0, 1}}},
        {2, {2, 1}, {P{2, 0}, P{1, 0}, P{1, 1}, P{0, 0}, P{0, 1}}},
        {1, {}, {P{0, 0}}},
        {1, {3}, {P{1, 0}, P{1, 1}, P{1, 2}, P{0, 0}}},
        {0, {2}, {P{1, 0}, P{1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergedPageOrder(c.target, c.merged), c.order) << c.target << " + " << c.merged.size();
}

TEST(TicketMerge, TargetIsWrittenWholeBeforeTheMergedFilesGo) {
    const QString folder = GetTempFolder() + "zevo/";
    QDir().mkpath(folder);
    WriteTicketFile(folder + "t.tif", {1, 2});
    WriteTicketFile(folder + "a.tif", {11, 12});
    WriteLosslessTicketFile(folder + "b.tif", {21});
    // Raw data is taken before the merge, to show later that pages are carried over unchanged.
    const QByteArray a1 = RawPageData(folder + "a.tif", 0), t2 = RawPageData(folder + "t.tif", 1);

    MergeTicketFiles(folder + "t.tif", {folder + "a.tif", folder + "b.tif"});

    // Label 21 comes from the lossless file, yet every page ends in the page file format.
    EXPECT_EQ(PageLabels(folder + "t.tif"), QList<int>({21, 11, 12, 1, 2}));
    EXPECT_TRUE(AllPagesInPageFileFormat(folder + "t.tif"));
    EXPECT_EQ(RawPageData(folder + "t.tif", 1), a1);
    EXPECT_EQ(RawPageData(folder + "t.tif", 4), t2);
    // The merged files are gone, and no work file is left behind.
    EXPECT_EQ(FolderEntries(folder), QStringList{"t.tif"});
}

TEST(TicketMerge, UnreadableFileChangesNothing) {
    const QString folder = GetTempFolder() + "zevo/";
    QDir().mkpath(folder);
    WriteTicketFile(folder + "t.tif", {1, 2});
    WriteTicketFile(folder + "a.tif", {11});
    QFile bad(folder + "b.tif");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a tiff");
    bad.close();

    // The unreadable file makes the merge throw. The target keeps its pages, a.tif is not removed,
    // and no extra file appears.
    EXPECT_ANY_THROW(MergeTicketFiles(folder + "t.tif", {folder + "a.tif", folder + "b.tif"}));
    EXPECT_EQ(PageLabels(folder + "t.tif"), QList<int>({1, 2}));
    EXPECT_EQ(PageLabels(folder + "a.tif"), QList<int>({11}));
    EXPECT_EQ(FolderEntries(folder), QStringList({"a.tif", "b.tif", "t.tif"}));
}

TEST(TicketMerge, TargetAmongTheMergedFilesIsRefusedBeforeAnyChange) {
    const QString folder = GetTempFolder() + "zevo/";
    QDir().mkpath(folder);
    WriteTicketFile(folder + "t.tif", {1, 2});
    WriteTicketFile(folder + "a.tif", {11});
    // The same target is written in three ways, so the check must compare resolved paths, not the
    // strings.
    for (const QString& same : {folder + "t.tif", folder + "./t.tif", folder + "../zevo/t.tif"}) {
        SCOPED_TRACE(same.toStdString());
        EXPECT_THROW(MergeTicketFiles(folder + "t.tif", {folder + "a.tif", same}), std::invalid_argument);
        EXPECT_EQ(PageLabels(folder + "t.tif"), QList<int>({1, 2}));
        EXPECT_EQ(PageLabels(folder + "a.tif"), QList<int>({11}));
        EXPECT_EQ(FolderEntries(folder), QStringList({"a.tif", "t.tif"}));
    }
}
