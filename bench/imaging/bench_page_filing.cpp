// Files generated grey pages into 20 page files the way the capture does (the view's pages, the processing
// copy, one insert per page), beside JPEG-encoding the same pages once with libjpeg. Each run is a child
// process, so that its peak memory is its own.
#include "bench_pages.h"
#include "platform/imaging/page_list.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 20;

void Run(const char* name, int width, int height, int pages) {
    UsePrivateHome();
    const QString folder = GetTempFolder() + "zevi/";
    QDir().mkpath(folder);

    double jpeg = 0;
    for (int i = 0; i < pages; ++i) {
        const PageImage page = GeneratedGreyPage(width, height, unsigned(i));
        const double start = Seconds();
        EncodeGreyJpeg(page.pixels);
        jpeg += Seconds() - start;
    }

    PageList view;
    double fill = 0;
    for (int i = 0; i < pages; ++i) {
        const PageImage page = GeneratedGreyPage(width, height, unsigned(i));
        const double start = Seconds();
        view.append(page);
        fill += Seconds() - start;
    }

    const qint64 cacheBytes = view.cacheBytes();
    const double start = Seconds();
    const QString copy = folder + "zev_tmp_ipd.tif";
    QFile::remove(copy);
    SaveLosslessTiff(copy, view);
    const double processingCopy = Seconds() - start;
    {
        TiffPageReader source(copy);
        for (int i = 0; i < pages; ++i) {
            const QString file =
                folder + QStringLiteral("66%1x01.tif").arg(i % kFiles, 7, 10, QLatin1Char('0'));
            if (i < kFiles)
                WritePageFileFrom(file, source, i);
            else
                InsertPageFileFrom(file, i, source, i);
        }
    }
    QFile::remove(copy);
    const double filing = Seconds() - start;

    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList({"*.tif"}, QDir::Files))
        bytes += info.size();
    std::printf("%-6s %4d pages  filing %7.2f s (processing copy %5.2f s)  JPEG once %6.2f s  ratio %4.2f  "
                "view cache %6.2f s (%6.0f MiB)  peak %6.1f MiB  files %5.1f MiB\n",
                name, pages, filing, processingCopy, jpeg, filing / jpeg, fill,
                double(cacheBytes) / 1048576.0, PeakMemoryMiB(), double(bytes) / 1048576.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int most = argc > 1 ? std::atoi(argv[1]) : 200;
    struct Size {
        const char* name;
        int width, height;
    } sizes[] = {{"ticket", 1950, 1000}, {"A4", 2480, 3508}};
    std::printf("Filing grey pages into %d page files by inserts, each run in its own process\n", kFiles);
    for (const Size& size : sizes)
        for (int pages : {most / 4, most / 2, most}) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                Run(size.name, size.width, size.height, pages);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
        }
    return 0;
}
