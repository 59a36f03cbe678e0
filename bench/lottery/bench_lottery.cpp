// Runs generated lottery ticket pages (1950 x 1000 grey at 300 dpi, every second one a back without a
// code) through the capture screen's "ประมวลผล", beside the same pages run through libdmtx's search of
// the lottery window (with the program's own decoder settings) and libjpeg's encoding alone. Each run is a
// child process, so that its peak memory is its own.
#include "bench/imaging/bench_pages.h"
#include "capture/DataMatrixBarcode.h"
#include "capture/scanner_loterry_u.h"
#include "capture/ticket_filing.h"
#include "core/work_folders.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/ui/dialog_service.h"
#include "tests/capture/ticket_pages.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A scanned ticket: paper noise and print everywhere but in the code's window, which holds only paper
// and, on a front, the ticket's code.
QImage TicketPage(int index) {
    QImage page =
        GeneratedGreyPage(kTicketPageSize.width(), kTicketPageSize.height(), unsigned(index)).pixels;
    const DataMatrixWindow window = DataMatrixWindowForMode(1);
    unsigned state = unsigned(index) * 2654435761u + 7;
    for (int y = page.height() - 1 - window.yMax; y <= page.height() - 1 - window.yMin; ++y) {
        uchar* row = page.scanLine(y);
        for (int x = window.xMin; x <= window.xMax; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = uchar(228 + (state >> 28));
        }
    }
    if (index % 2 == 0) {
        const QByteArray code = "66-05-11-" + QByteArray::number(100000 + index / 2);
        const PlacedSymbol placed = SymbolInWindow(code);
        PlaceSymbol(page, MakeDataMatrixSymbol(code), placed.x, placed.yFromBottom);
    }
    return page;
}

// libdmtx alone over an image it was given, with the decoder settings of the program's window search.
int SearchWindow(DmtxImage* image) {
    dmtxImageSetProp(image, DmtxPropImageFlip, DmtxFlipNone);
    const DataMatrixOptions options = DataMatrixWindowOptions(1);
    DmtxDecode* decode = dmtxDecodeCreate(image, 1);
    if (!ApplyDataMatrixDecodeOptions(decode, image, options))
        std::abort();
    int found = 0;
    while (DmtxRegion* region = dmtxRegionFindNext(decode, nullptr)) {
        if (DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, options.correctionsMax)) {
            ++found;
            dmtxMessageDestroy(&message);
        }
        dmtxRegionDestroy(&region);
    }
    dmtxDecodeDestroy(&decode);
    return found;
}

// The page as the DataMatrix unit hands it to libdmtx (24 bits a pixel), and as plain 8-bit grey.
int SearchColourWindow(const DmtxPageImage& page) { return SearchWindow(page.image()); }

int SearchGreyWindow(const QImage& grey) {
    DmtxImage* image =
        dmtxImageCreate(const_cast<uchar*>(grey.constBits()), grey.width(), grey.height(), DmtxPack8bppK);
    dmtxImageSetProp(image, DmtxPropRowPadBytes, int(grey.bytesPerLine()) - grey.width());
    const int found = SearchWindow(image);
    dmtxImageDestroy(&image);
    return found;
}

class AnswerOk : public DialogHandler {
public:
    int handle(const DialogRequest& request) override {
        std::printf("  message: %s\n", request.text.toUtf8().constData());
        return mrOk;
    }
};

struct Floor {
    double convert = 0, colour = 0, grey = 0, jpeg = 0;
    int foundColour = 0, foundGrey = 0;
};

Floor RunFloor(int pages) {
    Floor f;
    for (int i = 0; i < pages; ++i) {
        const QImage page = TicketPage(i);
        double start = Seconds();
        const DmtxPageImage converted = BitmapToDmtxImage(page);
        f.convert += Seconds() - start;
        start = Seconds();
        f.foundColour += SearchColourWindow(converted);
        f.colour += Seconds() - start;
        start = Seconds();
        f.foundGrey += SearchGreyWindow(page);
        f.grey += Seconds() - start;
        start = Seconds();
        EncodeGreyJpeg(page);
        f.jpeg += Seconds() - start;
    }
    return f;
}

// Seconds of the screen's processing of the pages, filled into its view as a scan would.
double RunScreen(int pages) {
    Tscanner_loterry_f screen;
    screen.resize(1500, 900);
    screen.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < pages; ++i)
        screen.ImageEnMView1->pages().append({TicketPage(i), 300, 300});
    const double start = Seconds();
    screen.cxButton4Click();
    return Seconds() - start;
}

void Run(int pages) {
    int argc = 1;
    char name[] = "bench_lottery";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    UsePrivateHome();
    // No SANE backend: the screen lists its sources when it is shown.
    qputenv("SANE_CONFIG_DIR", qgetenv("HOME"));
    AnswerOk answer;
    SetDialogHandler(&answer);

    const Floor f = RunFloor(pages);
    const double floorPeak = PeakMemoryMiB();
    const double processing = RunScreen(pages);
    const int files = int(QDir(LotteryWorkFolder()).entryList({QStringLiteral("*.tif")}, QDir::Files).size());

    const double floor = f.colour + f.jpeg;
    std::printf("%4d pages  screen %6.2f s = %6.2f pages/s, %3d ticket files, peak %6.1f MiB\n", pages,
                processing, pages / processing, files, PeakMemoryMiB());
    std::printf("            floor  %6.2f s = %6.2f pages/s (libdmtx 24-bit window %6.2f s, %3d codes; "
                "libjpeg %5.2f s), peak %6.1f MiB\n",
                floor, pages / floor, f.colour, f.foundColour, f.jpeg, floorPeak);
    std::printf("            screen / floor %4.2f; beside: 24-bit conversion %5.2f s, libdmtx 8-bit grey "
                "window %6.2f s (%d codes)\n",
                processing / floor, f.convert, f.grey, f.foundGrey);
    std::fflush(stdout);
    SetDialogHandler(nullptr);
    QDir(qEnvironmentVariable("HOME")).removeRecursively();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int most = argc > 1 ? std::atoi(argv[1]) : 100;
    std::printf("Lottery processing of generated ticket pages (half backs), each run in its own process\n");
    for (int pages : {most / 4, most / 2, most}) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            Run(pages);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    return 0;
}
