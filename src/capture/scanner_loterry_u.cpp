/*
 * Runs the lottery capture screen: pages come into the view from a scanner or from outside files,
 * are arranged through the popup menu, and cxButton4 files them by ticket code. Filing saves the
 * view to a lossless processing copy in the lottery work folder and reads each page's DataMatrix
 * code from that copy. TicketBatchPlanner then decides whether the page starts a ticket file or
 * joins one, and PageFileBatch collects these steps and writes them only after every page is
 * planned. fstype_page and cxSpinEdit1 together choose the thumbnail layout, and FormStorage1
 * keeps the chosen source name in the settings file.
 */
#include "capture/scanner_loterry_u.h"

#include "capture/DataMatrixBarcode.h"
#include "capture/batch_stop_message.h"
#include "capture/code_file_name.h"
#include "capture/page_tools.h"
#include "capture/processing_copy.h"
#include "capture/ticket_filing.h"
#include "core/form_parts.h"
#include "core/screen_file_list.h"
#include "core/screen_names.h"
#include "core/screen_placement.h"
#include "core/work_folders.h"
#include "core/work_guards.h"
#include "platform/barcode/ievision_plugin.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"
#include "platform/os/file_masks.h"
#include "platform/os/keyboard_layout.h"
#include "platform/os/program_end.h"
#include "platform/scan/acquire.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/form_storage.h"
#include "platform/ui/ini_file.h"
#include "platform/ui/modal_screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Passed to PlaceCaptureScreen.
constexpr int NarrowerThanMainForm = 100;
const QString kStoragePath = QStringLiteral("scanner_menu_f");
// The one property FormStorage1 keeps; FormActivate reads the same key back from m_ini on the
// first activation.
const QString kSourceProp = QStringLiteral("ComboBox1.Text");
const QString kPluginMissing =
    QStringLiteral("This application requires the ievision.dll plugin. Please download it from ");
const QString kPluginAddress = QStringLiteral("https://quoralis.example/ievision");
const QString kMenuLine = QStringLiteral("------------------");
const QString kNoScanSource =
    QStringLiteral("ไม่พบเครื่องสแกน: ต่อเครื่องสแกน หรือกำหนดโฟลเดอร์ภาพใน QUORALIS_SCAN_FOLDERS");
// Dots per inch, used for both directions by cxButton1Click.
constexpr int kScanResolution = 300;
// The window argument ReadDataMatrixInWindow gets for every ticket page.
constexpr int kLotteryWindow = 1;

// Handed to TicketBatchPlanner as its page-count lookup: nullopt when the file does not exist,
// else the page count of the TIFF file at the path.
std::optional<int> ExistingPageCount(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return TiffPageCount(path);
}

// Timers are only created and named here, with their interval set; none is started.
QTimer* NewIdleTimer(const char* name, int interval, QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

} // namespace

Tscanner_loterry_f::Tscanner_loterry_f(QWidget* parent) : QDialog(parent) {
    // The settings file is opened before setupUi because FormStorage1 is built there with
    // m_ini.get().
    m_ini = std::make_unique<IniFile>(AppConfigFile(QStringLiteral("Quoralis.ini")));
    setupUi();
    FormCreate();
}

Tscanner_loterry_f::~Tscanner_loterry_f() {
    // Saves the remembered values while the settings file is still open.
    hide();
}

void Tscanner_loterry_f::setupUi() {
    setObjectName(QStringLiteral("scanner_loterry_f"));
    resize(1016, 645);
    // The view is created first because the top panel's connections and the popup menu refer to
    // it.
    ImageEnMView1 = Named<MultiPageView>("ImageEnMView1", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(setupTopPanel());
    layout->addWidget(ImageEnMView1, 1);
    layout->addWidget(setupBottomPanel());
    setupPopupMenu();
    ImageEnMView1->setPopupMenu(PopupMenu1);
    connect(ImageEnMView1, &MultiPageView::resized, this, &Tscanner_loterry_f::ImageEnMView1Resize);
    connect(ImageEnMView1, &MultiPageView::doubleClicked, this, &Tscanner_loterry_f::ImageEnMView1DblClick);
    // Each progress report sets the top bar, asks the view's viewport to repaint and runs pending
    // events, so the bar and thumbnails move while pages load.
    connect(ImageEnMView1, &MultiPageView::progress, this, [this](int percent) {
        ProgressBar1->setValue(percent);
        ImageEnMView1->viewport()->update();
        QCoreApplication::processEvents();
    });
    Timer1 = NewIdleTimer("Timer1", 500, this);
    tmrTimeout = NewIdleTimer("tmrTimeout", 10, this);
    // FormStorage1 ties the property named by kSourceProp to the section kStoragePath of the
    // settings file.
    FormStorage1 = new FormStorage(this, m_ini.get(), kStoragePath, {kSourceProp});
    FormStorage1->setObjectName(QStringLiteral("FormStorage1"));
}

QWidget* Tscanner_loterry_f::setupTopPanel() {
    auto* panel = Named<QWidget>("Panel1", this);
    setupScanPanel(panel);
    (new QVBoxLayout(GroupBox2))->addWidget(ComboBox1);
    cxButton1 = NewButton("cxButton1", QStringLiteral("Scan"), panel);
    cxButton3 = NewButton("cxButton3", QStringLiteral("Clear"), panel);
    ProgressBar1 = Named<QProgressBar>("ProgressBar1", panel);
    cxButton4 = NewButton("cxButton4", QStringLiteral("ประมวลผล"), panel);
    cxButton4->setEnabled(false);
    cxButton12 = NewButton("cxButton12", QStringLiteral("ประมวลผล+แทรกลายเซ็นต์"), panel);
    cxButton12->setEnabled(false);
    cxButton7 = NewButton("cxButton7", QStringLiteral("ไฟล์ที่ส่งออก Excel"), panel);
    cxLabel2 = NewLabel("cxLabel2", QStringLiteral("Grid"), panel);
    cxSpinEdit1 = Named<QSpinBox>("cxSpinEdit1", panel);
    // Grid columns from 1 to 5, starting at 3.
    cxSpinEdit1->setRange(1, 5);
    cxSpinEdit1->setValue(3);
    cxLabel1 = NewLabel("cxLabel1", QStringLiteral("ทั้งหมด"), panel);
    cxLabel_page = NewLabel("cxLabel_page", QStringLiteral("0"), panel);
    ProgressBar1->setMaximumWidth(150);
    cxButton9 = NewButton("cxButton9", QString(), panel);
    cxButton10 = NewButton("cxButton10", QString(), panel);
    cxButton9->setFixedSize(32, 32);
    cxButton10->setFixedSize(32, 32);

    ProgressBar1->setMinimumWidth(100);
    // Wraps into a second row on a narrow screen.
    auto* row = new FlowLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // The order of this list is the order in which the controls flow along the row.
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox2, dialog, cxButton1, cxButton3, ProgressBar1,
                                                      cxButton4, cxButton12, cxButton7, cxLabel2, cxSpinEdit1,
                                                      cxLabel1, cxLabel_page, cxButton9, cxButton10})
        row->addWidget(w);
    // Must run after setupScanPanel, since it hides ComboBox2 and Label3, which that call creates.
    setupHiddenControls(panel);

    connect(cxButton1, &QPushButton::clicked, this, &Tscanner_loterry_f::cxButton1Click);
    connect(cxButton3, &QPushButton::clicked, this, &Tscanner_loterry_f::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &Tscanner_loterry_f::cxButton4Click);
    connect(cxButton7, &QPushButton::clicked, this, &Tscanner_loterry_f::cxButton7Click);
    connect(cxSpinEdit1, &QSpinBox::valueChanged, this, &Tscanner_loterry_f::cxSpinEdit1PropertiesChange);
    return panel;
}

void Tscanner_loterry_f::setupHiddenControls(QWidget* panel) {
    cxButton2 = NewButton("cxButton2", QStringLiteral("Export Tiff"), panel);
    cxButton6 = NewButton("cxButton6", QStringLiteral("Check Barcode"), panel);
    cxButton8 = NewButton("cxButton8", QString(), panel);
    ptname = Named<QLineEdit>("ptname", panel);
    visit = Named<QLineEdit>("visit", panel);
    hn = Named<QLineEdit>("hn", panel);
    visit_type = Named<QLineEdit>("visit_type", panel);
    pg = Named<QProgressBar>("pg", panel);
    ImageEnVect1 = Named<QWidget>("ImageEnVect1", panel);
    imgScan = Named<QLabel>("imgScan", panel);
    memScanResults = Named<QPlainTextEdit>("memScanResults", panel);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cxButton2, cxButton6, cxButton8, ComboBox2, Label3, ptname, visit,
                                         hn, visit_type, pg, ImageEnVect1, imgScan, memScanResults})
        w->hide();
}

QWidget* Tscanner_loterry_f::setupBottomPanel() {
    auto* panel = Named<QWidget>("Panel2", this);
    cxProgressBar1 = Named<QProgressBar>("cxProgressBar1", panel);
    cxButton5 = NewButton("cxButton5", QStringLiteral("ปิดหน้าจอ"), panel);
    auto* row = new QHBoxLayout(panel);
    row->addWidget(cxProgressBar1, 1);
    row->addWidget(cxButton5);
    connect(cxButton5, &QPushButton::clicked, this, &Tscanner_loterry_f::cxButton5Click);
    return panel;
}

void Tscanner_loterry_f::setupPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // A null handler leaves the action unconnected; the action is still added and returned.
    const auto add = [this](const char* name, const QString& caption, void (Tscanner_loterry_f::*handler)()) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    RemovePage1 = add("RemovePage1", QStringLiteral("ลบหน้านี้"), &Tscanner_loterry_f::RemovePage1Click);
    N1 = add("N1", QStringLiteral("ย้ายไปบนสุด"), &Tscanner_loterry_f::N1Click);
    N11 = add("N11", QStringLiteral("ย้ายไปบน 1 ระดับ"), &Tscanner_loterry_f::N11Click);
    iff1 = add("iff1", QStringLiteral("หมุน 180 องศา"), &Tscanner_loterry_f::iff1Click);
    N901 = add("N901", QStringLiteral("หมุน 90 องศา"), &Tscanner_loterry_f::N901Click);
    // These two entries are ordinary actions whose caption is a dashed line, not menu separators,
    // so they can be triggered and do nothing.
    add("N2", kMenuLine, nullptr);
    add("N3", kMenuLine, nullptr);
    Load1 = add("Load1", QStringLiteral("Load จากภายนอก (bmp)"), &Tscanner_loterry_f::Load1Click);
    PopupMenu1->addSeparator();
    // Added disabled and with no handler.
    ScanBarcodes1 = add("ScanBarcodes1", QStringLiteral("Scan Barcodes"), nullptr);
    ScanBarcodes1->setEnabled(false);
}

void Tscanner_loterry_f::FormCreate() {
    IeVisionPlugin& plugin = IeVisionPlugin::instance();
    const QString path = FindIeVisionPlugin();
    // The plugin is loaded only when a path is found; the availability check below covers both a
    // missing path and a failed load.
    if (!path.isEmpty())
        plugin.load(path);
    if (!plugin.isAvailable()) {
        // With no plugin the program ends and the screen is neither made frameless nor placed.
        ShowMessage(kPluginMissing + kPluginAddress);
        EndProgram();
        return;
    }
    setWindowFlag(Qt::FramelessWindowHint);
    PlaceCaptureScreen(*this, NarrowerThanMainForm);
    // 1 makes the first layout a single column; pagesAdded switches to the grid.
    fstype_page = 1;
}

bool Tscanner_loterry_f::event(QEvent* event) {
    // Runs on every activation of the window, before the dialog's own handling of the event.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void Tscanner_loterry_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimizing;
    // only shows made by the program run FormShow.
    if (!event->spontaneous())
        FormShow();
}

void Tscanner_loterry_f::FormShow() {
    GuardHandler([] { SetKeyboardLanguage(QStringLiteral("ENGLISH")); });
}

void Tscanner_loterry_f::FormActivate() {
    GuardHandler([this] {
        // On the first activation an empty current text is replaced by the source name stored in
        // the settings file; later activations keep whatever is shown, so the choice survives each
        // refill of the list.
        QString noted = ComboBox1->currentText();
        if (!m_activated && noted.isEmpty())
            noted = m_ini->readString(kStoragePath, FormStorage::keyOf(kSourceProp));
        m_activated = true;
        const int source = FillScanSourceList(*ComboBox1, noted);
        // A negative result keeps the source index from before.
        if (source >= 0)
            m_selectedSource = source;
    });
}

void Tscanner_loterry_f::cxButton1Click() {
    GuardHandler([this] {
        // Deselecting first makes the acquired pages go in without a current selection in the way.
        ImageEnMView1->pages().deselect();
        const AcquireSettings settings = ApplyScanSettings(kScanResolution);
        // The current item's data is the source index; an empty list keeps the index from
        // FormActivate.
        if (ComboBox1->count() > 0)
            m_selectedSource = ComboBox1->currentData().toInt();
        ScanSource* source = ScanSources::instance().at(m_selectedSource);
        if (!source) {
            ShowMessage(kNoScanSource);
            return;
        }
        {
            const ScreenBusy busy(this);
            QCoreApplication::processEvents();
            try {
                // A failure is rethrown with a prefix, so GuardHandler gets one message that names
                // the scan as the cause; the busy state ends as the exception leaves the block.
                AcquireIntoView(*source, settings, *ImageEnMView1);
            } catch (const std::exception& e) {
                throw std::runtime_error(
                    (QStringLiteral("สแกนไม่สำเร็จ : ") + QString::fromUtf8(e.what())).toStdString());
            }
            // Reached only after a successful acquisition; pagesAdded then runs once the busy
            // state has ended.
            ProgressBar1->reset();
        }
        pagesAdded();
    });
}

void Tscanner_loterry_f::pagesAdded() {
    cxButton4->setEnabled(true);
    cxButton6->setEnabled(true);
    cxButton7->setEnabled(true);
    QCoreApplication::processEvents();
    updatePageCount();
    // From here on the view uses the grid layout with cxSpinEdit1's columns.
    fstype_page = 2;
    layoutThumbnails();
}

void Tscanner_loterry_f::updatePageCount() {
    cxLabel_page->setText(QString::number(ImageEnMView1->pages().count()));
}

void Tscanner_loterry_f::cxButton3Click() {
    GuardHandler([this] {
        // cxButton4 is disabled because there is nothing to file; cxButton6 and cxButton7 keep
        // their state.
        ImageEnMView1->pages().clear();
        updatePageCount();
        cxProgressBar1->reset();
        cxButton4->setEnabled(false);
    });
}

void Tscanner_loterry_f::RemovePage1Click() {
    GuardHandler([this] {
        // The count label changes only when ApplyPageTool reports that the remove took place.
        if (ApplyPageTool(ImageEnMView1->pages(), PageTool::Remove))
            updatePageCount();
    });
}

void Tscanner_loterry_f::N1Click() { applyPageTool(PageTool::MoveToTop); }

void Tscanner_loterry_f::N11Click() { applyPageTool(PageTool::MoveUp); }

void Tscanner_loterry_f::iff1Click() { applyPageTool(PageTool::Rotate180); }

void Tscanner_loterry_f::N901Click() { applyPageTool(PageTool::Rotate90); }

void Tscanner_loterry_f::applyPageTool(PageTool tool) {
    GuardHandler([this, tool] { ApplyPageTool(ImageEnMView1->pages(), tool); });
}

void Tscanner_loterry_f::Load1Click() {
    GuardHandler([this] {
        PageList& pages = ImageEnMView1->pages();
        // Outside pages go in at the view's insertion index, and pagesAdded runs only when
        // LoadPagesFromOutside reports success.
        if (LoadPagesFromOutside(this, pages, pages.insertionIndex()))
            pagesAdded();
    });
}

void Tscanner_loterry_f::ImageEnMView1Resize() {
    GuardHandler([this] { layoutThumbnails(); });
}

void Tscanner_loterry_f::cxSpinEdit1PropertiesChange() {
    GuardHandler([this] { layoutThumbnails(); });
}

void Tscanner_loterry_f::layoutThumbnails() {
    // The update lock stops the view from repainting between the layout change and its end.
    ImageEnMView1->lockUpdate();
    // An empty result from GridThumbnailLayout leaves the present layout as it is.
    if (const auto layout =
            GridThumbnailLayout(ImageEnMView1->width(), fstype_page == 1, cxSpinEdit1->value()))
        ImageEnMView1->setThumbnailLayout(*layout);
    ImageEnMView1->unlockUpdate();
}

void Tscanner_loterry_f::ImageEnMView1DblClick() {
    GuardHandler([this] {
        ishow_Index = ImageEnMView1->pages().current();
        // Toggles between one column and three: 3 or 2 gives 1, and 1 gives 3. The value change
        // also triggers cxSpinEdit1PropertiesChange, and the layout call that follows keeps the
        // re-selection after it.
        cxSpinEdit1->setValue(cxSpinEdit1->value() == 1 ? 3 : 1);
        layoutThumbnails();
        ImageEnMView1->setSelectedPage(ishow_Index);
        ImageEnMView1->centreOn(ishow_Index);
    });
}

void Tscanner_loterry_f::cxButton4Click() {
    GuardHandler([this] {
        if (ImageEnMView1->pages().isEmpty()) {
            ShowMessage(QStringLiteral("No Image !"));
            return;
        }
        QList<int> severalCodes;
        {
            const ScreenBusy busy(this);
            // The busy state lasts only for the filing, so the messages and the review screen
            // below open with the screen usable again.
            severalCodes = fileBatch();
        }
        if (!severalCodes.isEmpty())
            ShowMessage(SeveralCodesMessage(severalCodes));
        // The review opens only when it lists at least one entry; either way the view is cleared
        // afterwards.
        if (auto review = CreateScreen(ScreenName::LotteryReview, this);
            review && FileListEntryCount(*review) > 0)
            OpenScreen(std::move(review));
        // A stop thrown by fileBatch skips this, so every page stays in the view for another run.
        ImageEnMView1->pages().clear();
        updatePageCount();
    });
}

QList<int> Tscanner_loterry_f::fileBatch() {
    const QString folder = LotteryWorkFolder();
    const QString copy = folder + kLotteryProcessingCopy;
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("สร้างโฟลเดอร์ไม่ได้ : %1").arg(folder).toStdString());
    // Clears what an earlier stopped run left behind before a new processing copy is made.
    ClearAfterUnfinishedProcessing(folder, kLotteryProcessingCopy);
    // The copy is removed when this function leaves, whether it returns or throws.
    const RemoveWhenDone removeCopy(copy);
    const PageList& pages = ImageEnMView1->pages();
    SaveLosslessTiff(copy, pages);
    const int count = pages.count();
    // Never 0, which would make the bar an endless busy animation for a one-page batch.
    cxProgressBar1->setMaximum(std::max(count - 1, 1));
    cxProgressBar1->setValue(0);
    TiffPageReader reader(copy);
    EncodedBatchPages encoded(copy);
    // The planner gets the work folder and ExistingPageCount, so pages can be added to ticket
    // files already in the folder.
    TicketBatchPlanner planner(folder, ExistingPageCount);
    PageFileBatch files;
    // The whole batch is planned before anything is written, so that a stop leaves the work folder as it
    // was and the same view can be processed again.
    for (int i = 0; i < count; ++i) {
        try {
            filePage(reader, planner, encoded, files, i);
        } catch (const std::exception& e) {
            // The stop message carries the page index, the page's origin in the view, the batch
            // size and the cause.
            throw std::runtime_error(
                BatchStoppedMessage(i, pages.origin(i), count, QString::fromUtf8(e.what())).toStdString());
        }
    }
    try {
        // Only this call writes to the work folder; a failure here is reported as a batch not
        // written for all count pages.
        files.write(encoded);
    } catch (const std::exception& e) {
        throw std::runtime_error(BatchNotWrittenMessage(count, QString::fromUtf8(e.what())).toStdString());
    }
    // The pages on which more than one code was read, for the message cxButton4Click shows.
    return planner.pagesWithSeveralCodes();
}

// Reads the page's code and plans where it goes.
void Tscanner_loterry_f::filePage(TiffPageReader& reader, TicketBatchPlanner& planner,
                                  EncodedBatchPages& encoded, PageFileBatch& files, int index) {
    const PageImage page = reader.read(index);
    // One step per page; pending events run so the bar and the selected page are seen during the
    // loop.
    cxProgressBar1->setValue(cxProgressBar1->value() + 1);
    QCoreApplication::processEvents();
    // CodStr receives the codes of this page and is what planner.add reads.
    ReadDataMatrixInWindow(CodStr, page.pixels, kLotteryWindow);
    ImageEnMView1->setSelectedPage(index);
    const TicketFilingStep step = planner.add(CodStr);
    // A code that cannot become a ticket file name stops the whole batch before anything is
    // written.
    if (step.write == TicketWrite::Refused)
        throw std::runtime_error(
            QStringLiteral("รหัส \"%1\" ใช้เป็นชื่อไฟล์สลากไม่ได้").arg(step.fileName).toStdString());
    // After this add, encoded.count() - 1 is this page's position in the encoded pages, the index
    // both branches below record.
    encoded.add(page);
    // A new file starts with this page; otherwise the page goes into the file at step.path at
    // position step.insertIndex.
    if (step.write == TicketWrite::NewFile)
        files.startFile(step.path, encoded.count() - 1);
    else
        files.insertPage(step.path, step.insertIndex, encoded.count() - 1);
}

void Tscanner_loterry_f::cxButton7Click() {
    GuardHandler([this] {
        // Without a registered review screen the button does nothing and nothing is deleted.
        if (!IsScreenRegistered(ScreenName::LotteryReview))
            return;
        // Files ending in "_old.tif" are deleted from the work folder before the review lists it.
        DeleteFilesByMask(LotteryWorkFolder() + QStringLiteral("*_old.tif"));
        auto review = CreateScreen(ScreenName::LotteryReview, this);
        if (!review)
            return;
        if (FileListEntryCount(*review) == 0) {
            ShowMessage(QStringLiteral("No Data !"));
            return;
        }
        OpenScreen(std::move(review));
        ImageEnMView1->pages().clear();
        updatePageCount();
    });
}

void Tscanner_loterry_f::cxButton5Click() { close(); }
