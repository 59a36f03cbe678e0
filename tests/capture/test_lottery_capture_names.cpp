/*
 * Scans lottery batches, each a ticket front that carries a code from the shared name cases plus a
 * back. A code the name rule accepts must be filed as a whole two-page file that the review screen
 * lists. A code the rule refuses must stop processing with an error box. A second test checks that
 * batches without a code processed in the same second do not overwrite each other. A single
 * Tscanner_loterry_f screen handles every batch.
 */
#include "capture/code_file_name.h"
#include "capture/scanner_loterry_u.h"
#include "capture/ticket_filing.h"
#include "core/work_folders.h"
#include "platform/db/charset_codec.h"
#include "platform/imaging/multi_page_view.h"
#include "tests/capture/code_name_cases.h"
#include "tests/capture/lottery_capture_fixture.h"
#include "tests/capture/review_screen.h"
#include "tests/capture/ticket_pages.h"
#include "tests/platform/imaging/test_pages.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/test_env.h"

#include <QDir>

namespace {

// The code is encoded as TIS-620 bytes for RenderTicketFront, so codes with Thai letters reach the
// rendered front.
QByteArray SymbolBytes(const QString& code) {
    return CharsetCodec::ForName(QStringLiteral("tis620")).encode(code);
}

} // namespace

// One batch per code, each a ticket front and its back: every batch that no reserved name stops is
// filed whole into a file the review lists, and nothing lands outside the work folder or hidden in it.
TEST_F(LotteryCapture, EveryPageOfEveryCodeIsListedByTheReview) {
    const QString folder = LotteryWorkFolder();
    Dialogs().acceptMessages();
    Tscanner_loterry_f screen;
    Activate(screen);
    QStringList files;
    int pagesIn = 0;
    for (const CodeNameCase& c : CodeNameCases()) {
        SCOPED_TRACE(c.label);
        Dialogs().clear();
        scanAndProcess(screen, {RenderTicketFront(SymbolBytes(c.code)), RenderTicketBack()});
        // An empty lotteryFile marks a code the name rule refuses, so the batch must stop at page
        // 1 with a single error box.
        if (c.lotteryFile.isEmpty()) {
            ASSERT_EQ(Dialogs().texts().size(), 1);
            EXPECT_TRUE(Dialogs().texts().first().startsWith("การประมวลผลหยุดที่หน้า 1 : "));
            EXPECT_TRUE(Dialogs().texts().first().contains("อีกครั้ง : รหัส"));
            EXPECT_EQ(Dialogs().requests().first().kind, DialogKind::ErrorBox);
            continue;
        }
        EXPECT_TRUE(Dialogs().texts().isEmpty());
        // The filed file holds both pages of the batch, the front and the back.
        EXPECT_EQ(PageWidths(folder + c.lotteryFile).size(), 2u);
        files.append(c.lotteryFile);
        pagesIn += 2;
    }
    // The file names are sorted before being compared with FolderEntries.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(FolderEntries(folder), files);
    EXPECT_EQ(FilesOutsideTheRule(TestHome(), folder), QStringList());

    const auto review = OpenReview();
    EXPECT_EQ(Entries(*review).size(), files.size());
    // Lb_all_page shows the total page count, two for each filed batch.
    EXPECT_EQ(Text(*review, "Lb_all_page"), QString::number(pagesIn));
}

// Three batches without a code in one second leave three files.
TEST_F(LotteryCapture, NoBarcodeBatchesInOneSecondKeepEachOther) {
    Dialogs().acceptMessages();
    Tscanner_loterry_f screen;
    Activate(screen);
    // Each batch is two backs, so no page carries a code.
    for (int batch = 0; batch < 3; ++batch)
        scanAndProcess(screen, {RenderTicketBack(), RenderTicketBack()});
    const QString folder = LotteryWorkFolder();
    // The first batch takes the bare name and the second a timestamped one. The third, processed
    // in the same second, gets the _2 suffix.
    EXPECT_EQ(FolderEntries(folder), (QStringList{"nobarcode.tif", "nobarcode_14122026_103000.tif",
                                                  "nobarcode_14122026_103000_2.tif"}));
    for (const QString& name : FolderEntries(folder))
        EXPECT_EQ(PageWidths(folder + name).size(), 2u) << name.toStdString();
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}
