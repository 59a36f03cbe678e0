/*
 * Runs the inpatient capture screen. Pages are scanned at 200 dpi or loaded into the view, and
 * report pages for ticked admissions can be added to it. The admission grid is read from the
 * hospital data and from the visit query, leaving out admissions already filed. Processing saves
 * the view to a lossless processing copy, reads the codes of every page, and has PlanIpdBatch plan
 * the whole batch against the work folder's files before FileIpdBatch writes anything. A failed
 * read or plan stops the batch with nothing written. cxButton6 paints each page's zbar codes onto
 * it for checking.
 */
#include "capture/scanner_menu_ipd_u.h"

#include "capture/batch_stop_message.h"
#include "capture/ipd_admission_list.h"
#include "capture/ipd_batch_filing.h"
#include "capture/processing_copy.h"
#include "capture/vision_barcode_reader.h"
#include "capture/zbar_reader.h"
#include "core/WaitStatusU.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/report_printing.h"
#include "core/screen_file_list.h"
#include "core/screen_names.h"
#include "core/screen_placement.h"
#include "core/work_guards.h"
#include "core/zev_dsdmu_helpers.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/thumbnail_layout.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"
#include "platform/os/keyboard_layout.h"
#include "platform/scan/acquire.h"
#include "platform/scan/pixel_types.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QShowEvent>

#include <stdexcept>

// Points to the live screen; set at the end of the constructor.
Tscanner_menu_ipd_f* scanner_menu_ipd_f = nullptr;

namespace {

constexpr double ScanResolution = 200;
constexpr int NarrowerThanMainForm = 200;

// Binds each value of the statement by name, opens it, collects the "an" field of every row into a
// set so duplicates fold into one, and closes the query.
QSet<QString> filedAdmissions(Query& query, const SqlStatement& statement) {
    query.SetSql(statement.sql);
    for (const SqlBinding& binding : statement.values)
        query.SetParam(binding.name, DbValue(binding.value));
    query.Open();
    QSet<QString> ans;
    for (query.First(); !query.Eof(); query.Next())
        ans.insert(query.FieldByName(QStringLiteral("an")).toString());
    query.Close();
    return ans;
}

// The admissions without the filed ones, each not yet scanned ("N") and not ticked.
DataPacket unfiledAdmissions(DataPacket admissions, const QSet<QString>& filed) {
    const int an = IndexOfField(admissions.fields, QStringLiteral("an"));
    const int scan = IndexOfField(admissions.fields, QStringLiteral("checkscan"));
    const int up = IndexOfField(admissions.fields, QStringLiteral("checkup"));
    // Admissions whose "an" is in the filed set are removed; each remaining row is reset.
    std::erase_if(admissions.rows,
                  [&](const Row& row) { return filed.contains(row[size_t(an)].toString()); });
    for (Row& row : admissions.rows) {
        // Values are converted to the field's own type before they are stored.
        row[size_t(scan)] = ConvertToField(admissions.fields[scan], DbValue("N"));
        row[size_t(up)] = ConvertToField(admissions.fields[up], DbValue(0));
    }
    return admissions;
}

// A copy of the page that a painter can draw on.
QImage paintablePage(const QImage& pixels) {
    switch (pixels.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    // QPainter cannot draw on indexed images, so these formats become RGB888.
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale16:
        return pixels.convertToFormat(QImage::Format_RGB888);
    default:
        // Other formats are returned as they are; QImage is implicitly shared, and painting on the
        // returned copy detaches it, leaving the view's page untouched.
        return pixels;
    }
}

} // namespace

Tscanner_menu_ipd_f::Tscanner_menu_ipd_f(QWidget* parent) : QDialog(parent) {
    // Handlers are connected only after setupUi has made every widget they refer to.
    setupUi();
    connectHandlers();
    FormCreate();
    scanner_menu_ipd_f = this;
}

Tscanner_menu_ipd_f::~Tscanner_menu_ipd_f() {
    // The pointer is cleared only while it still refers to this screen, so destroying an older
    // screen leaves a newer one registered.
    if (scanner_menu_ipd_f == this)
        scanner_menu_ipd_f = nullptr;
}

void Tscanner_menu_ipd_f::connectHandlers() {
    const auto click = [this](QPushButton* b, void (Tscanner_menu_ipd_f::*handler)()) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    click(cxButton1, &Tscanner_menu_ipd_f::cxButton1Click);
    click(cxButton3, &Tscanner_menu_ipd_f::cxButton3Click);
    click(cxButton4, &Tscanner_menu_ipd_f::cxButton4Click);
    click(cxButton6, &Tscanner_menu_ipd_f::cxButton6Click);
    click(cxButton7, &Tscanner_menu_ipd_f::cxButton7Click);
    click(cxButton5, &Tscanner_menu_ipd_f::cxButton5Click);
    click(cxButton9, &Tscanner_menu_ipd_f::cxButton9Click);
    click(cxButton10, &Tscanner_menu_ipd_f::cxButton10Click);
    const auto trigger = [this](QAction* a, void (Tscanner_menu_ipd_f::*handler)()) {
        connect(a, &QAction::triggered, this, handler);
    };
    trigger(RemovePage1, &Tscanner_menu_ipd_f::RemovePage1Click);
    trigger(N1, &Tscanner_menu_ipd_f::N1Click);
    trigger(N11, &Tscanner_menu_ipd_f::N11Click);
    trigger(N901, &Tscanner_menu_ipd_f::N901Click);
    trigger(N902, &Tscanner_menu_ipd_f::N902Click);
    // Outside pages are appended after the last page; see Load1Click.
    trigger(Load1, &Tscanner_menu_ipd_f::Load1Click);
    trigger(GenOPDCARD1, &Tscanner_menu_ipd_f::GenOPDCARD1Click);
    trigger(SummaryAdmit1, &Tscanner_menu_ipd_f::SummaryAdmit1Click);
    trigger(PrintCUSTOMALLAdmit1, &Tscanner_menu_ipd_f::PrintCUSTOMALLAdmit1Click);
    trigger(DesignReport1, &Tscanner_menu_ipd_f::DesignReport1Click);
    connect(ImageEnMView1, &MultiPageView::doubleClicked, this, &Tscanner_menu_ipd_f::ImageEnMView1DblClick);
    connect(ImageEnMView1, &MultiPageView::resized, this, &Tscanner_menu_ipd_f::ImageEnMView1Resize);
    connect(ImageEnMView1, &MultiPageView::progress, this, &Tscanner_menu_ipd_f::ImageEnMView1Progress);
    // A date change or a change in the search text reads the admission list again.
    connect(vstdate, &QDateEdit::dateChanged, this, &Tscanner_menu_ipd_f::vstdatePropertiesChange);
    connect(an_hn_search, &QLineEdit::textChanged, this, &Tscanner_menu_ipd_f::an_hn_searchPropertiesChange);
}

void Tscanner_menu_ipd_f::FormCreate() {
    setWindowFlag(Qt::FramelessWindowHint);
    PlaceCaptureScreen(*this, NarrowerThanMainForm);
}

bool Tscanner_menu_ipd_f::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        GuardHandler([this] { FormActivate(); });
    return QDialog::event(event);
}

void Tscanner_menu_ipd_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system; only shows made by the program run
    // FormShow.
    if (!event->spontaneous())
        FormShow();
}

void Tscanner_menu_ipd_f::FormShow() {
    GuardHandler([] { SetKeyboardLanguage(QStringLiteral("ENGLISH")); });
}

// The source list is made anew at every activation; the source chosen before stays chosen.
void Tscanner_menu_ipd_f::FormActivate() { RefreshScanSources(); }

AcquireSettings Tscanner_menu_ipd_f::ApplyScanSettings() const {
    // 200 dpi both ways and the type chosen in ComboBox2, or -1 when none is chosen.
    return ScanPanel::ApplyScanSettings(ScanResolution, ChosenPixelType());
}

void Tscanner_menu_ipd_f::cxButton1Click() {
    GuardHandler([this] {
        // The busy state covers the whole acquisition and the bar reset that follows it.
        const ScreenBusy busy(this);
        ScanIntoView(*ImageEnMView1, ScanResolution);
        ProgressBar1->setValue(0);
        enableAfterNewPages();
        QCoreApplication::processEvents();
    });
}

void Tscanner_menu_ipd_f::enableAfterNewPages() {
    cxButton4->setEnabled(true);
    cxButton6->setEnabled(true);
    // The waiting-files button is enabled only when that screen is registered.
    cxButton7->setEnabled(IsScreenRegistered(ScreenName::IpdWaitingFiles));
}

void Tscanner_menu_ipd_f::ImageEnMView1Progress(int percent) {
    ProgressBar1->setValue(percent);
    // repaint draws at once, unlike update, so the thumbnails keep pace with the bar while pages
    // load.
    ImageEnMView1->viewport()->repaint();
    QCoreApplication::processEvents();
}

void Tscanner_menu_ipd_f::cxButton3Click() {
    GuardHandler([this] {
        ImageEnMView1->pages().clear();
        // Refilling the list chooses the source's current pixel type again.
        FillPixelTypeList(SelectedScanSource());
    });
}

void Tscanner_menu_ipd_f::cxButton5Click() { close(); }

void Tscanner_menu_ipd_f::cxButton9Click() {
    // The button pair sets fstype_page to 1 or 2; layoutPages passes whether it is 1 to
    // FourColumnThumbnailLayout.
    fstype_page = 1;
    layoutPages();
}

void Tscanner_menu_ipd_f::cxButton10Click() {
    fstype_page = 2;
    layoutPages();
}

void Tscanner_menu_ipd_f::ImageEnMView1Resize() {
    GuardHandler([this] { layoutPages(); });
}

void Tscanner_menu_ipd_f::layoutPages() {
    // The update lock keeps the view from repainting part way through the layout change.
    ImageEnMView1->lockUpdate();
    ImageEnMView1->setThumbnailLayout(FourColumnThumbnailLayout(ImageEnMView1->width(), fstype_page == 1));
    ImageEnMView1->unlockUpdate();
}

void Tscanner_menu_ipd_f::ImageEnMView1DblClick() {
    GuardHandler([this] {
        ishow_Index = ImageEnMView1->pages().current();
        // A double click always switches to layout 1 and keeps the page that was current.
        fstype_page = 1;
        layoutPages();
        // With no current page (a negative index) the layout changes and nothing is selected.
        if (ishow_Index < 0)
            return;
        ImageEnMView1->setSelectedPage(ishow_Index);
        ImageEnMView1->centreOn(ishow_Index);
    });
}

void Tscanner_menu_ipd_f::applyPageTool(PageTool tool) {
    GuardHandler([this, tool] { ApplyPageTool(ImageEnMView1->pages(), tool); });
}

void Tscanner_menu_ipd_f::RemovePage1Click() { applyPageTool(PageTool::Remove); }

void Tscanner_menu_ipd_f::N1Click() { applyPageTool(PageTool::MoveToTop); }

void Tscanner_menu_ipd_f::N11Click() { applyPageTool(PageTool::MoveUp); }

void Tscanner_menu_ipd_f::N901Click() { applyPageTool(PageTool::Rotate180); }

void Tscanner_menu_ipd_f::N902Click() { applyPageTool(PageTool::Rotate90); }

void Tscanner_menu_ipd_f::Load1Click() {
    GuardHandler([this] {
        PageList& pages = ImageEnMView1->pages();
        // Loaded pages are appended at the end of the view, not at an insertion index.
        if (LoadPagesFromOutside(this, pages, pages.count()))
            enableAfterNewPages();
    });
}

void Tscanner_menu_ipd_f::vstdatePropertiesChange() {
    GuardHandler([this] { admissionList(); });
}

void Tscanner_menu_ipd_f::an_hn_searchPropertiesChange() {
    GuardHandler([this] { admissionList(); });
}

// A change that arrives while the list is read (the readers let pending messages run) is not read in a
// nested run; the list is read once more afterwards with the date and text as they are then.
void Tscanner_menu_ipd_f::admissionList() {
    // A nested call only marks the list stale; the outer call's loop reads it once more.
    if (m_listing) {
        m_listStale = true;
        return;
    }
    m_listing = true;
    // The scope guard clears m_listing even when loadAdmissions throws, so a later change can
    // still read the list.
    const auto done = qScopeGuard([this] { m_listing = false; });
    const ScreenBusy busy({Panel3, cxGrid1, cxButton5});
    // For example, a date changed while the list is read sets m_listStale, and the loop reads the
    // list a second time with that date.
    do {
        m_listStale = false;
        loadAdmissions();
    } while (m_listStale);
}

void Tscanner_menu_ipd_f::loadAdmissions() {
    // The wait indicator lasts for the whole read.
    const WaitStatusGuard wait;
    const IpdAdmissionStatements statements =
        BuildIpdAdmissionStatements(an_hn_search->text(), vstdate->date());
    DataPacket admissions = HisGetDataSet(statements.admissions.sql, StatementValues(statements.admissions));
    // The filed query runs on its own connection, separate from the admissions read.
    MyQuery_visit.SetConnection(&DataModule().zev_MyConnection);
    const QSet<QString> filed = filedAdmissions(MyQuery_visit, statements.filed);
    // The grid gets the admissions left after the filed ones are removed, each reset to unscanned
    // and unticked.
    ipt_cds.SetData(unfiledAdmissions(std::move(admissions), filed));
}

void Tscanner_menu_ipd_f::updateReportItems() {
    for (QAction* report : {GenOPDCARD1, SummaryAdmit1, PrintCUSTOMALLAdmit1})
        report->setEnabled(CurrentReportPrinting() != nullptr);
    DesignReport1->setEnabled(IsScreenRegistered(ScreenName::ReportDesigner));
}

void Tscanner_menu_ipd_f::GenOPDCARD1Click() {
    GuardHandler([this] { printReports(QStringLiteral("CUSTOM-IPT-Summary-demo")); });
}

void Tscanner_menu_ipd_f::SummaryAdmit1Click() {
    GuardHandler([this] { printReports(QStringLiteral("CUSTOM-Summary-Admit")); });
}

void Tscanner_menu_ipd_f::PrintCUSTOMALLAdmit1Click() {
    GuardHandler([this] { printReports(QStringLiteral("CUSTOM-ALL-Admit")); });
}

// Every ticked admission's report pages join the view before the selected page, else at its end.
void Tscanner_menu_ipd_f::printReports(const QString& reportName) {
    ReportPrinting* printing = CurrentReportPrinting();
    if (!printing || !ipt_cds.Active() || ipt_cds.IsEmpty())
        return;
    // The ticked admissions are collected in a first pass over the data set; each is printed
    // afterwards.
    QStringList ticked;
    for (ipt_cds.First(); !ipt_cds.Eof(); ipt_cds.Next())
        if (ipt_cds.FieldByName(QStringLiteral("checkup")).AsString() == QLatin1String("1"))
            ticked.append(ipt_cds.FieldByName(QStringLiteral("an")).AsString());
    for (const QString& an : ticked) {
        for (const char* name : {"Rodiro-Report.SQL", "Rodiro-Script.dfm", "Rodiro-Script.pas"})
            QFile::remove(GetTempFolder() + QLatin1String(name));
        // Ten values with the admission number first and the other nine left empty.
        QStringList values(10);
        values[0] = an;
        PageList& pages = ImageEnMView1->pages();
        for (const QImage& page : printing->PrintReportToIpdScanView(reportName, values))
            pages.insert(pages.insertionIndex(), PageImageOf(page));
    }
    // Processing is enabled after printing, even when no page was added.
    cxButton4->setEnabled(true);
}

void Tscanner_menu_ipd_f::DesignReport1Click() {
    GuardHandler([this] {
        // The designer opens only for an administrator.
        if (!RequireAdministrator())
            return;
        OpenScreen(ScreenName::ReportDesigner, this);
    });
}

void Tscanner_menu_ipd_f::cxButton7Click() {
    GuardHandler([this] { openWaitingFiles(true); });
}

// reportEmpty decides whether an empty list says "No Data !"; after processing it stays silent.
void Tscanner_menu_ipd_f::openWaitingFiles(bool reportEmpty) {
    auto screen = CreateScreen(ScreenName::IpdWaitingFiles, this);
    if (!screen)
        return;
    if (FileListEntryCount(*screen) > 0)
        OpenScreen(std::move(screen));
    else if (reportEmpty)
        ShowMessage(QStringLiteral("No Data !"));
}

void Tscanner_menu_ipd_f::cxButton4Click() {
    GuardHandler([this] {
        if (ImageEnMView1->pages().isEmpty()) {
            ShowMessage(QStringLiteral("No Image !"));
            return;
        }
        processBatch();
    });
}

// Reads the codes of each page from the processing copy and puts the page into the page-file format, until
// a page cannot be read.
QList<IpdPageRead> Tscanner_menu_ipd_f::readBatchCodes(TiffPageReader& copy, EncodedBatchPages& encoded) {
    QList<IpdPageRead> reads;
    PageList& pages = ImageEnMView1->pages();
    for (int i = 0; i < pages.count(); ++i) {
        // CodStr is reset for every page, so each read holds only that page's codes.
        CodStr = QStringList();
        IpdPageRead read;
        const PageImage page = copy.read(i);
        // The result of ReadVisionBarcodes gives the failed flag; the failed page is still
        // appended, then the loop stops.
        read.failed = !ReadVisionBarcodes(CodStr, page.pixels);
        read.codes = CodStr;
        // Makes each page current while it is read, so the operator sees how far the batch has
        // gone.
        pages.setCurrent(i);
        reads.append(read);
        if (read.failed)
            break;
        // Only pages read without failure are encoded: if page index 2 of 5 fails, reads holds 3
        // entries and encoded 2.
        encoded.add(copy, i, page);
    }
    return reads;
}

// The pages of the view become page files of the work folder. The whole batch is planned before anything
// is written: a page that cannot be filed stops it with nothing written and every page left in the view, so
// that the operator mends it and processes the same view again.
void Tscanner_menu_ipd_f::processBatch() {
    const QString folder = IpdWorkFolder();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("สร้างโฟลเดอร์ไม่ได้ : %1").arg(folder).toStdString());
    const QString copy = folder + ProcessingCopyName();
    // Clears what an earlier stopped run left behind before a new processing copy is made.
    ClearAfterUnfinishedProcessing(folder, ProcessingCopyName());
    const PageList& pages = ImageEnMView1->pages();
    QString stop;
    {
        const RemoveWhenDone removeCopy(copy);
        const ScreenBusy busy(this);
        SaveLosslessTiff(copy, pages);
        TiffPageReader source(copy);
        EncodedBatchPages encoded(copy);
        const QList<IpdPageRead> reads = readBatchCodes(source, encoded);
        // The plan is made from the reads and the files already in the folder, before anything is
        // written.
        const IpdBatchPlan plan = PlanIpdBatch(reads, IpdWorkFolderFiles(folder));
        if (plan.error) {
            const int page = plan.error->pageIndex;
            const QString detail =
                reads[page].failed ? QStringLiteral("อ่านบาร์โค้ดของหน้านี้ไม่ได้") : plan.error->text;
            stop = BatchStoppedMessage(page, pages.origin(page), pages.count(), detail);
        } else {
            fileBatch(plan, encoded, folder);
        }
    }
    if (!stop.isEmpty()) {
        MessageDlg(stop, MsgDlgType::Error, mbOK);
        return;
    }
    // On success the waiting files open if there are any, the view is emptied and the pixel types
    // are refilled for the source.
    openWaitingFiles(false);
    ImageEnMView1->pages().clear();
    FillPixelTypeList(SelectedScanSource());
}

void Tscanner_menu_ipd_f::fileBatch(const IpdBatchPlan& plan, EncodedBatchPages& encoded,
                                    const QString& folder) {
    try {
        FileIpdBatch(plan, encoded, folder);
    } catch (const std::exception& e) {
        // A write failure is reported as a batch not written, with the view's page count.
        throw std::runtime_error(
            BatchNotWrittenMessage(ImageEnMView1->pages().count(), QString::fromUtf8(e.what()))
                .toStdString());
    }
}

// The barcode check: each page gets its zbar codes painted at its top left.
void Tscanner_menu_ipd_f::cxButton6Click() {
    GuardHandler([this] {
        PageList& pages = ImageEnMView1->pages();
        for (int i = 0; i < pages.count(); ++i) {
            CodStr = QStringList();
            // Only Code 39 and Code 128 symbols are looked for; the other arguments go to
            // ReadZbarBarcodes as they stand.
            ReadZbarBarcodes(CodStr, pages.page(i).pixels, false, 1, true,
                             ZbarSymbols({ZbarCode39, ZbarCode128}));
            pages.setCurrent(i);
            markPageCodes(i, CodStr);
            ImageEnMView1->viewport()->update();
        }
        // After the check the first page is made current again.
        if (!pages.isEmpty())
            pages.setCurrent(0);
    });
}

void Tscanner_menu_ipd_f::markPageCodes(int index, const QStringList& codes) {
    PageList& pages = ImageEnMView1->pages();
    // The page is copied out of the list, drawn on, and put back at the same index.
    PageImage page = pages.page(index);
    page.pixels = paintablePage(page.pixels);
    {
        QPainter painter(&page.pixels);
        QFont font = painter.font();
        font.setPixelSize(21);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // An opaque white background behind black text keeps the codes readable over the scanned
        // image.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
        painter.drawText(QRect(QPoint(x(), y() + 20), page.pixels.size()), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("   VN = ") + codes.join('\n').trimmed());
    }
    // The remove and insert are bracketed in one update, and the new page is made current again at
    // its old index.
    pages.beginUpdate();
    pages.remove(index);
    pages.insert(index, page);
    pages.setCurrent(index);
    pages.endUpdate();
}
