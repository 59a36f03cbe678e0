/*
 * Exercises each way out of the duplicate dialog when an entry already stored in its monthly table
 * is imported again. Overwrite stores the new file and clears pdf. Cancel and closing leave the
 * stored row and pdf as they were and keep the file waiting. Merge appends the new pages after the
 * stored ones and clears pdf. Each case uses its own AN and HN so earlier cases' rows do not
 * interfere.
 */
#include "capture/check_db_overwrite_u.h"
#include "tests/capture/ipd_import_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"

#include <QDir>

namespace {

// The four ways the test leaves the duplicate dialog.
enum class Answer { Overwrite, Cancel, Close, Merge };

// pdfCleared and stillWaiting describe the outcome after the second import. outcome is the tail of
// that entry's summary line.
struct DuplicateCase {
    const char* name;
    Answer answer;
    QList<int> storedGreys; // the document row's pages afterwards
    bool pdfCleared;
    bool stillWaiting;
    const char* outcome;
};

// Merge calls cxButton2Click directly because cxButton2 is disabled while the dialog is shown.
// Closing is reject(). The dialog's result is handed back to the modal script.
int answer(Tcheck_db_overwrite_f& dialog, Answer a) {
    switch (a) {
    case Answer::Overwrite:
        dialog.cxButton1->click();
        break;
    case Answer::Cancel:
        dialog.cxButton4->click();
        break;
    case Answer::Close:
        dialog.reject();
        break;
    case Answer::Merge:
        dialog.cxButton2Click();
        break;
    }
    return dialog.result();
}

class IpdImportDuplicate : public IpdImportTest {};

TEST_F(IpdImportDuplicate, StoredAdmissionAsksToReplaceOrCancel) {
    // Merge keeps the stored 20 and 80 pages and appends the second file's three, giving five
    // pages.
    const DuplicateCase cases[] = {
        {"overwrite",
         Answer::Overwrite,
         {140, 200, 230},
         true,
         false,
         " : stored pages replaced in zev_ipd_2024_03"},
        {"cancel", Answer::Cancel, {20, 80}, false, true, " : not filed, still waiting (cancelled)"},
        {"close", Answer::Close, {20, 80}, false, true, " : not filed, still waiting (cancelled)"},
        {"merge",
         Answer::Merge,
         {20, 80, 140, 200, 230},
         true,
         false,
         " : pages added to the stored ones in zev_ipd_2024_03"},
    };
    addCategory(QStringLiteral("03"), QStringLiteral("ปรอท"));
    Dialogs().acceptMessages();
    // Case n uses AN 66000000n and HN 100n.
    int n = 0;
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString an = QStringLiteral("66000000%1").arg(++n);
        const QString entry = an + QStringLiteral("x03");
        addAdmission({an, QStringLiteral("100%1").arg(n), QStringLiteral("2024-03-10")});
        const QByteArray first = addWaitingFile(entry, {20, 80});
        // The first import has nothing stored yet, so it files the two-page file without a
        // question.
        openScreen()->cxButton1->click();
        // A non-NULL pdf lets the case see whether the second import clears it.
        archiveExecute("update zev_ipd_2024_03 set pdf = 'stored pdf' where an = '" + an + "'");
        const QByteArray second = addWaitingFile(entry, {140, 200, 230});

        QString label;
        Qt::WindowFlags flags;
        // Records the dialog's patient label and window flags while it is shown, before answering.
        Modals().expect(QStringLiteral("Tcheck_db_overwrite_f"), [&](QDialog& screen) {
            auto& dialog = dynamic_cast<Tcheck_db_overwrite_f&>(screen);
            dialog.show();
            label = dialog.ptname->text();
            flags = dialog.windowFlags();
            EXPECT_FALSE(dialog.cxButton2->isEnabled());
            return answer(dialog, c.answer);
        });
        Dialogs().clear();
        auto screen = openScreen();
        screen->cxButton1->click();

        // The dialog separates the prefix from the first name with a space.
        EXPECT_EQ(label, QStringLiteral("นาย สมชาย ใจดี"));
        EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
        const QString where = " from zev_ipd_2024_03 where an = '" + an + "'";
        // Every answer leaves exactly one document row for the admission.
        EXPECT_EQ(archiveValue("select count(*)" + where).toInt(), 1);
        const QByteArray image = archiveValue("select image" + where).toBytes();
        EXPECT_EQ(PageGreys(image), c.storedGreys);
        // count_page follows the pages kept in image.
        EXPECT_EQ(archiveValue("select count_page" + where).toInt(), c.storedGreys.size());
        EXPECT_EQ(archiveValue("select pdf is null" + where).toInt(), c.pdfCleared ? 1 : 0);
        EXPECT_EQ(waiting(entry), c.stillWaiting);
        EXPECT_EQ(entries(*screen).contains(entry), c.stillWaiting);
        // A cancelled entry keeps the first file's backup. Otherwise the backup is the second file
        // as it was, even after a merge.
        EXPECT_EQ(readAll(backupFile(QStringLiteral("2024_03"), entry)), c.stillWaiting ? first : second);
        // Only overwrite stores the second file's exact bytes; a merge is compared by page greys
        // alone.
        if (c.answer == Answer::Overwrite) {
            EXPECT_EQ(image, second);
        }
        EXPECT_EQ(Dialogs().texts().last(),
                  QStringLiteral("ผลการนำเข้า :\r") + entry + QString::fromUtf8(c.outcome));
        // No *_old.tif or *_new.tif working copies stay in the work folder.
        EXPECT_EQ(QDir(IpdWorkFolder()).entryList({QStringLiteral("*_old.tif"), QStringLiteral("*_new.tif")}),
                  QStringList());
        // Removes the file a cancelled case leaves waiting, so the next case's import does not
        // pick it up.
        QFile::remove(workFile(entry));
    }
}

} // namespace
