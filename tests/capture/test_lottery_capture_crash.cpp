#include "capture/code_file_name.h"
#include "capture/processing_copy.h"
#include "capture/scanner_loterry_u.h"
#include "capture/ticket_filing.h"
#include "core/work_folders.h"
#include "platform/imaging/tiff_page_file.h"
#include "tests/capture/lottery_capture_fixture.h"
#include "tests/capture/review_files.h"
#include "tests/capture/review_screen.h"
#include "tests/capture/ticket_pages.h"
#include "tests/support/dialog_recorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <optional>

namespace {

// Runs the processing child over the scan folder; with a delay it is killed that long into the
// processing. The processing's milliseconds when it ended by itself, nothing when it was killed.
std::optional<qint64> RunProcessingChild(std::optional<qint64> killAfter) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/lottery_processing_child"));
    if (killAfter)
        child.setArguments({QString::number(*killAfter)});
    child.start();
    EXPECT_TRUE(child.waitForFinished(100000));
    if (child.exitStatus() == QProcess::CrashExit)
        return std::nullopt;
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    return child.readAllStandardOutput().trimmed().toLongLong();
}

// Every page file of the folder opens and every page of it reads; the names of those that do not.
QStringList BrokenPageFiles(const QString& folder) {
    QStringList broken;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.tif")}, QDir::Files)) {
        try {
            TiffPageReader reader(folder + name);
            for (int i = 0; i < reader.count(); ++i)
                reader.read(i);
        } catch (const std::exception& e) {
            broken.append(name + ": " + e.what());
        }
    }
    return broken;
}

QStringList Temporaries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

} // namespace

// The processing killed at several moments of a clean run's time: every page file stays whole, and when
// the batch's processing copy is left, the next processing keeps its pages as a recovered file that the
// review lists, with no temporary left behind.
TEST_F(LotteryCapture, AProcessingKilledMidwayLosesNoPage) {
    QList<QImage> batch;
    for (int i = 0; i < 8; ++i)
        batch << RenderTicketFront("T-" + QByteArray::number(i)) << RenderTicketBack();
    const QString folder = LotteryWorkFolder();
    SaveSheets(scans, batch);
    const std::optional<qint64> clean = RunProcessingChild(std::nullopt);
    ASSERT_TRUE(clean);
    ASSERT_EQ(FolderEntries(folder).size(), 8);

    const QString recovered = QStringLiteral("recovered_14122026_103000.tif");
    int copiesLeft = 0;
    for (const double share : {0.3, 0.5, 0.9}) {
        SCOPED_TRACE(share);
        QDir(folder).removeRecursively();
        QDir(scans).removeRecursively();
        SaveSheets(scans, batch);
        RunProcessingChild(qint64(*clean * share));
        EXPECT_EQ(BrokenPageFiles(folder), QStringList());
        const bool copyLeft = QFileInfo::exists(folder + kLotteryProcessingCopy);
        copiesLeft += copyLeft;

        Dialogs().clear();
        Dialogs().acceptMessages();
        Tscanner_loterry_f screen;
        Activate(screen);
        scanAndProcess(screen, {RenderTicketFront("NEXT")});
        EXPECT_EQ(Dialogs().texts(), copyLeft ? QStringList{RecoveredCopyMessage(recovered)} : QStringList());
        EXPECT_EQ(Temporaries(folder), QStringList());
        EXPECT_FALSE(QFileInfo::exists(folder + kLotteryProcessingCopy));
        EXPECT_EQ(BrokenPageFiles(folder), QStringList());
        EXPECT_EQ(QFileInfo::exists(folder + recovered), copyLeft);
        if (copyLeft) {
            EXPECT_EQ(TiffPageCount(folder + recovered), batch.size());
            EXPECT_TRUE(AllPagesInPageFileFormat(folder + recovered));
            const auto review = OpenReview();
            EXPECT_TRUE(Entries(*review).contains(recovered.chopped(4)));
        }
    }
    EXPECT_GT(copiesLeft, 0) << "no kill landed while the processing copy existed";
}
