// Inserts one page that already is in the page-file format into a 100-page page file, beside copying the
// file.
#include "bench_pages.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Rounds per measure; each printed time is the sum over the rounds divided by this.
constexpr int kRepeats = 10;

// Gives the target a fresh copy of the source and flushes it to disk, so every round starts from
// the same 100-page file and the copy timing includes the write-back.
void CopyAndSync(const QString& from, const QString& to) {
    // QFile::copy does not overwrite an existing file, so the old target goes first.
    QFile::remove(to);
    QFile::copy(from, to);
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
}

} // namespace

int main() {
    UsePrivateHome();
    const QString folder = GetTempFolder();
    const QString master = folder + "master.tif";
    const QString single = folder + "single.tif";
    const QString target = folder + "target.tif";
    WritePageFile(master, GeneratedGreyPage(2480, 3508, 0));
    for (int i = 1; i < 100; ++i)
        InsertPageFilePage(master, i, GeneratedGreyPage(2480, 3508, unsigned(i)));
    WritePageFile(single, GeneratedGreyPage(2480, 3508, 1000));

    double insert = 0, copy = 0, plainCopy = 0;
    for (int r = 0; r < kRepeats; ++r) {
        CopyAndSync(master, target);
        double start = Seconds();
        // Only this call is timed: page 0 of the single-page file goes in at index 50.
        InsertPageFileFrom(target, 50, single, 0);
        insert += Seconds() - start;

        start = Seconds();
        CopyAndSync(master, target);
        copy += Seconds() - start;

        QFile::remove(target);
        start = Seconds();
        QFile::copy(master, target);
        plainCopy += Seconds() - start;
    }
    // The ratio sets the summed insert time against the summed synced copy time.
    std::printf("100-page A4 page file of %.1f MiB: insert one page %.1f ms, copy with fsync %.1f ms "
                "(ratio %.2f), copy without fsync %.1f ms\n",
                double(QFileInfo(master).size()) / 1048576.0, insert / kRepeats * 1000,
                copy / kRepeats * 1000, insert / copy, plainCopy / kRepeats * 1000);
    return 0;
}
