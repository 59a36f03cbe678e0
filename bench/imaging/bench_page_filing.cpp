// Files 200 generated grey pages the way the capture does (the view's pages, the processing copy, each page
// read back from it and put into the page-file format once by the encoder threads, each page file written
// once), beside JPEG-encoding the same pages once with libjpeg: ticket and A4 pages, 10 pages a file (20
// files), then 40 and 100 pages a file, the best of three rounds of each. Each run is a child process, so
// that its peak memory is its own.
#include "bench_pages.h"
#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/page_list.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 3;

struct Times {
    double copy = 0, read = 0, write = 0;
    double total() const { return copy + read + write; }
};

// A batch after an earlier one: its first pages start the files, the later ones go in at their own index
// (at the end of these files), as the capture's rule puts them.
Times FileBatch(const PageList& view, const QString& folder, int files) {
    Times t;
    double start = Seconds();
    const QString copy = folder + "zev_tmp_ipd.tif";
    SaveLosslessTiff(copy, view);
    t.copy = Seconds() - start;
    {
        TiffPageReader source(copy);
        EncodedBatchPages encoded(copy);
        PageFileBatch batch;
        for (int i = 0; i < view.count(); ++i) {
            start = Seconds();
            const PageImage page = source.read(i);
            encoded.add(source, i, page);
            t.read += Seconds() - start;
            const QString file =
                folder + QStringLiteral("66%1x01.tif").arg(i % files, 7, 10, QLatin1Char('0'));
            if (i < files)
                batch.startFile(file, i);
            else
                batch.insertPage(file, i, i);
        }
        start = Seconds();
        batch.write(encoded);
        t.write = Seconds() - start;
    }
    QFile::remove(copy);
    return t;
}

// One JPEG encode of every page, the pages generated again untimed.
double EncodeOnce(int width, int height, int pages) {
    double jpeg = 0;
    for (int i = 0; i < pages; ++i) {
        const PageImage page = GeneratedGreyPage(width, height, unsigned(i));
        const double start = Seconds();
        EncodeGreyJpeg(page.pixels);
        jpeg += Seconds() - start;
    }
    return jpeg;
}

void Run(const char* name, int width, int height, int pages, int files) {
    UsePrivateHome();
    const QString folder = GetTempFolder() + "zevi/";
    QDir().mkpath(folder);

    PageList view;
    for (int i = 0; i < pages; ++i)
        view.append(GeneratedGreyPage(width, height, unsigned(i)));
    // The view's pages came in while they were scanned, long before processing, and are on the disk by then;
    // their writing back must not fall into the timed filing.
    ::sync();
    // Filing and the reference take turns; each keeps its best round, so that a moment in which the machine
    // was busy elsewhere falls on neither.
    double jpeg = 1e9;
    Times t;
    for (int round = 0; round < kRounds; ++round) {
        jpeg = std::min(jpeg, EncodeOnce(width, height, pages));
        for (const QFileInfo& info : QDir(folder).entryInfoList({"*.tif"}, QDir::Files))
            QFile::remove(info.filePath());
        const Times filed = FileBatch(view, folder, files);
        if (round == 0 || filed.total() < t.total())
            t = filed;
    }

    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList({"*.tif"}, QDir::Files))
        bytes += info.size();
    std::printf("%-6s %4d pages, %3d a file  filing %6.2f s  JPEG once %6.2f s  ratio %4.2f  (processing "
                "copy %5.2f s, "
                "read back and handed to the encoders %5.2f s, files written %5.2f s)  view cache %5.0f MiB  "
                "peak %6.1f MiB  files %5.1f MiB\n",
                name, pages, pages / files, t.total(), jpeg, t.total() / jpeg, t.copy, t.read, t.write,
                double(view.cacheBytes()) / 1048576.0, PeakMemoryMiB(), double(bytes) / 1048576.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    struct Size {
        const char* name;
        int width, height;
    } sizes[] = {{"ticket", 1950, 1000}, {"A4", 2480, 3508}};
    std::printf("Filing %d grey pages into page files, each file written once, best of %d rounds, each run "
                "in its own process\n",
                pages, kRounds);
    for (const int perFile : {10, 40, 100})
        for (const Size& size : sizes) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                Run(size.name, size.width, size.height, pages, std::max(1, pages / perFile));
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
        }
    return 0;
}
