/*
 * Reviews the ticket files of the lottery work folder. Construction builds the widgets and then
 * runs FormCreate, which removes leftover "_old.tif" files and reads the file names into the
 * hidden FileListBox1. Showing the form starts Timer1, whose tick turns those names into ListBox1
 * entries, adds up their pages and selects the first one. Selecting an entry (ListBox1Click) loads
 * its pages into ImageEnMView1 and fills the ticket fields parsed from its name, and
 * LayoutThumbnails arranges the pages by fstype_page and the Grid spin box. Rename and merge end
 * by rereading the folder and letting Timer1 rebuild the list.
 */
#include "capture/summary_loterry_u.h"

#include "capture/rename_u.h"
#include "capture/ticket_filing.h"
#include "capture/ticket_merge.h"
#include "capture/ticket_review.h"
#include "core/WaitStatusU.h"
#include "core/form_parts.h"
#include "core/screen_placement.h"
#include "core/work_folders.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/os/file_masks.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/field_width.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/modal_screens.h"

#include <QFile>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>

namespace {

// Shown by the merge when the list is empty or no entry is current.
const QString kNoData = QStringLiteral("ไม่พบข้อมูล !");
// Shown by the merge when several files are selected but the first entry, the merge target, is
// not.
const QString kNoMergeTarget = QStringLiteral("ต้องเลือกรายการแรกด้วย ไฟล์ที่เลือกจะรวมเข้าไฟล์ของรายการแรก !");

// Fills one field definition of the export dataset; the size gives the string width, 6 for the
// ticket number and 2 for the other strings.
FieldDef ExportField(const char* name, FieldType type, int size) {
    FieldDef field;
    field.name = QLatin1String(name);
    field.type = type;
    field.size = size;
    return field;
}

struct ExportColumn {
    const char* field;
    const char* caption;
    int width;
};

// The export grid columns in display order: field name, caption and width. Each column's object
// name is "cxGrid1DBTableView1" followed by the field, and the id column has no caption.
const ExportColumn kExportColumns[] = {
    {"id", "", 60},         {"number", "เลขที่สลาก", 82}, {"installment", "งวดที่", 81},
    {"set_num", "ชุดที่", 68}, {"year", "ปี", 49},
};

} // namespace

// The widgets must exist before FormCreate runs, since it fills FileListBox1 and places the
// screen.
Tsummary_loterry_f::Tsummary_loterry_f(QWidget* parent) : TModalForm(parent) {
    setupUi();
    FormCreate();
}

void Tsummary_loterry_f::setupUi() {
    setObjectName(QStringLiteral("summary_loterry_f"));
    resize(1000, 700);

    // Started by FormShow and RefreshFileList. It stops itself on its first tick, so each start
    // rebuilds the entry list once, half a second later.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Tsummary_loterry_f::Timer1Timer);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->addTab(createDetailTab(), QStringLiteral("  แสดงรายละเอียด  "));
    cxPageControl1->addTab(createExportTab(), QStringLiteral("  ส่งออก Excel  "));
    // Only the export tab reacts to being chosen: its rows are emptied each time it is shown.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (cxPageControl1->widget(index) == cxTabSheet2)
            cxTabSheet2Show();
    });

    cxButton1 = new QPushButton(QStringLiteral("ยืนยันบันทึกข้อมูล ทั้งหมด"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setEnabled(false);
    cxButton1->hide();
    cxButton2 = new QPushButton(QStringLiteral("ปิดหน้าจอ"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setAutoDefault(false);
    connect(cxButton2, &QPushButton::clicked, this, &Tsummary_loterry_f::cxButton2Click);

    // The stretch goes to the tabs, so widening the form widens the pages view and not the entry
    // list.
    auto* sides = new QSplitter(this);
    sides->addWidget(createListSide());
    sides->addWidget(cxPageControl1);
    sides->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sides, 1);
    layout->addLayout(buttons);
    createPopupMenus();
}

QWidget* Tsummary_loterry_f::createListSide() {
    auto* side = new QWidget(this);
    FileListBox1 = new QListWidget(side);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->hide();
    ListBox1 = new QListWidget(side);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Extended selection lets several entries be picked for the merge, while the current row still
    // decides which file is shown.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The load follows currentRowChanged, so keyboard moves and setCurrentRow also show a file
    // unless the list's signals are blocked.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &Tsummary_loterry_f::ListBox1Click);
    cxLabel2 = NewLabel("cxLabel2", QStringLiteral("รวมทั้งหมด"), side);
    Lb_all_page = NewLabel("Lb_all_page", QStringLiteral("0"), side);
    cxLabel4 = NewLabel("cxLabel4", QStringLiteral("หน้า"), side);

    auto* total = new QHBoxLayout;
    total->addWidget(cxLabel2);
    total->addWidget(Lb_all_page);
    total->addWidget(cxLabel4);
    total->addStretch();
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(total);
    return side;
}

QWidget* Tsummary_loterry_f::createFieldRow() {
    auto* row = new QWidget(this);
    pt = NewLabel("pt", QStringLiteral("เลขสลาก"), row);
    loterry_number = NewReadOnlyEdit("loterry_number", row);
    hn_label = NewLabel("hn_label", QStringLiteral("งวดที่"), row);
    installment = NewReadOnlyEdit("installment", row);
    visit_label = NewLabel("visit_label", QStringLiteral("ชุดที่"), row);
    set_no = NewReadOnlyEdit("set_no", row);
    cxLabel1 = NewLabel("cxLabel1", QStringLiteral("ประเภท"), row);
    visit_type = new LookupBox(row);
    visit_type->setObjectName(QStringLiteral("visit_type"));
    cxLabel5 = NewLabel("cxLabel5", QStringLiteral("วดป.นำเข้า"), row);
    date_show = new RegionalDateEdit(row);
    date_show->setObjectName(QStringLiteral("date_show"));
    // The minimum date doubles as the empty state: with the special value text a blank is shown at
    // 1899-12-30, the date that clearTicketFields sets.
    date_show->setMinimumDate(QDate(1899, 12, 30));
    date_show->setSpecialValueText(QStringLiteral(" "));
    cxLabel6 = NewLabel("cxLabel6", QStringLiteral("Grid"), row);
    cxSpinEdit1 = new QSpinBox(row);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    cxSpinEdit1->setRange(1, 5);
    cxSpinEdit1->setValue(3);
    // Changing the column count lays the thumbnails out again at once.
    connect(cxSpinEdit1, &QSpinBox::valueChanged, this, &Tsummary_loterry_f::LayoutThumbnails);
    cxLabel3 = NewLabel("cxLabel3", QStringLiteral("ทั้งหมด"), row);
    cxLabel_page = NewLabel("cxLabel_page", QStringLiteral("0"), row);
    cxButton9 = new QToolButton(row);
    cxButton9->setObjectName(QStringLiteral("cxButton9"));
    cxButton10 = new QToolButton(row);
    cxButton10->setObjectName(QStringLiteral("cxButton10"));

    // The longest values the fields hold: six characters of the ticket number, two of draw and set.
    FitToText(*loterry_number, QStringLiteral("WWWWWW"));
    FitToText(*installment, QStringLiteral("WW"));
    FitToText(*set_no, QStringLiteral("WW"));
    // Wraps into a second row on a narrow screen.
    auto* layout = new FlowLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : QList<QWidget*>{pt, loterry_number, hn_label, installment, visit_label, set_no,
                                      cxLabel1, visit_type, cxLabel5, date_show, cxButton9, cxButton10,
                                      cxLabel6, cxSpinEdit1, cxLabel3, cxLabel_page})
        layout->addWidget(w);
    return row;
}

QWidget* Tsummary_loterry_f::createDetailTab() {
    cxTabSheet1 = new QWidget(this);
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    ImageEnMView1 = new MultiPageView(cxTabSheet1);
    ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
    // The thumbnail layout depends on the view width, so each resize recomputes it.
    connect(ImageEnMView1, &MultiPageView::resized, this, &Tsummary_loterry_f::LayoutThumbnails);
    connect(ImageEnMView1, &MultiPageView::doubleClicked, this, &Tsummary_loterry_f::ImageEnMView1DblClick);

    auto* layout = new QVBoxLayout(cxTabSheet1);
    layout->addWidget(createFieldRow());
    layout->addWidget(ImageEnMView1, 1);
    return cxTabSheet1;
}

QWidget* Tsummary_loterry_f::createExportTab() {
    cxTabSheet2 = new QWidget(this);
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxButton3 = new QPushButton(QStringLiteral("ส่งออก Excel"), cxTabSheet2);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setEnabled(false);
    connect(cxButton3, &QPushButton::clicked, this, &Tsummary_loterry_f::cxButton3Click);
    createExportGrid();

    auto* layout = new QVBoxLayout(cxTabSheet2);
    auto* top = new QHBoxLayout;
    top->addWidget(cxButton3);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(cxGrid1, 1);
    return cxTabSheet2;
}

void Tsummary_loterry_f::createExportGrid() {
    lotterry_cds.SetFieldDefs(
        {ExportField("id", FieldType::Integer, 0), ExportField("number", FieldType::String, 6),
         ExportField("installment", FieldType::String, 2), ExportField("set_num", FieldType::String, 2),
         ExportField("year", FieldType::String, 2)});
    // Opened empty here so the grid is bound to an open dataset before any export fills it.
    emptyExportRows();
    cxGrid1 = new DataGrid(cxTabSheet2, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    QList<GridColumn> columns;
    for (const ExportColumn& c : kExportColumns)
        columns.append(MakeGridColumn(QStringLiteral("cxGrid1DBTableView1") + QLatin1String(c.field),
                                      QLatin1String(c.field), QString::fromUtf8(c.caption), c.width));
    cxGrid1->SetColumns(columns);
    cxGrid1->SetFooterCountColumn(0);
    cxGrid1->SetDataSet(&lotterry_cds);
}

void Tsummary_loterry_f::createPopupMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = NewMenuItem(PopupMenu1, "N1", QStringLiteral("เปลี่ยนชื่อ"));
    N2 = NewMenuItem(PopupMenu1, "N2", QStringLiteral("ลบไฟล์นี้"));
    N3 = NewMenuItem(PopupMenu1, "N3", QStringLiteral("รวมไฟล์"));
    PopupMenu1->addAction(QStringLiteral("----------"));
    connect(N1, &QAction::triggered, this, &Tsummary_loterry_f::N1Click);
    connect(N2, &QAction::triggered, this, &Tsummary_loterry_f::N2Click);
    connect(N3, &QAction::triggered, this, &Tsummary_loterry_f::N3Click);
    // The menu opens at the click point, mapped from the list's viewport, where item coordinates
    // live, to screen coordinates.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(pos)); });

    PopupMenu_edit = new QMenu(this);
    PopupMenu_edit->setObjectName(QStringLiteral("PopupMenu_edit"));
    PopupMenu_edit->addAction(QStringLiteral("ลบหน้านี้"));
    PopupMenu_edit->addSeparator();
    PopupMenu_edit->addAction(QStringLiteral("แยกหน้านี้ [กำหนดแผนก]"));
    PopupMenu_edit->addSeparator();
    PopupMenu_edit->addAction(QStringLiteral("แยกหน้านี้ [ ไป visit ใหม่ ]"));
    ImageEnMView1->setPopupMenu(PopupMenu_edit);
}

void Tsummary_loterry_f::FormCreate() {
    // Leftover "*_old.tif" files are removed before the names are read, so they do not become
    // entries. FormCreate runs again after a merge, so this clean-up and the reread repeat there.
    DeleteFilesByMask(LotteryWorkFolder() + QStringLiteral("*_old.tif"));
    readFileList();
    PlaceCaptureScreen(*this, 100);
    // fstype_page stays 1 until an entry is loaded; ListBox1Click switches it to 2.
    fstype_page = 1;
}

void Tsummary_loterry_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Every show restarts Timer1, so the entries are rebuilt each time the form appears.
    FormShow();
}

void Tsummary_loterry_f::FormShow() { Timer1->start(); }

void Tsummary_loterry_f::readFileList() {
    FileListBox1->clear();
    // Only the names are kept here; Timer1Timer turns them into entries and resolves their paths.
    FileListBox1->addItems(TicketFileNames(LotteryWorkFolder()));
}

void Tsummary_loterry_f::RefreshFileList() {
    readFileList();
    Timer1->start();
}

void Tsummary_loterry_f::Timer1Timer() {
    GuardHandler([this] {
        // Stopped first, so one start gives a single rebuild even if the work below takes longer
        // than the interval.
        Timer1->stop();
        Lb_all_page->setText(QStringLiteral("0"));
        {
            // Signals stay blocked while the list is cleared and refilled, so no row change loads
            // a file. The block ends with this scope, before the explicit ListBox1Click below.
            const QSignalBlocker quiet(ListBox1);
            ListBox1->clear();
            int total = 0;
            QStringList unreadable;
            for (int i = 0; i < FileListBox1->count(); ++i) {
                const QString fileName = FileListBox1->item(i)->text();
                const TicketEntry entry = TicketEntryOf(LotteryWorkFolder(), fileName);
                auto* item = new QListWidgetItem(entry.name, ListBox1);
                // The full path goes in Qt::UserRole. The shown text is the entry name, which
                // ListBox1Click and the export parse as ticket fields.
                item->setData(Qt::UserRole, entry.path);
                // A file whose pages cannot be counted still gets an entry but adds nothing to the
                // total; its name and the error are reported after the loop. For example, files of
                // 3 and 2 pages plus one unreadable file give a total of 5.
                try {
                    total += TiffPageCount(entry.path);
                } catch (const std::exception& e) {
                    unreadable.append(fileName + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
                }
                // The label is updated after each file, so it shows the running total while the
                // loop goes on.
                Lb_all_page->setText(QString::number(total));
            }
            if (!unreadable.isEmpty())
                ShowMessage(UnreadableTicketFilesMessage(unreadable));
            // With no entries the lambda returns here, so ListBox1Click is not called and the view
            // and fields are left as they were.
            if (ListBox1->count() == 0)
                return;
            ListBox1->setCurrentRow(0);
        }
        // Called by hand because the row change above happened while signals were blocked.
        ListBox1Click();
    });
}

QString Tsummary_loterry_f::currentEntryPath() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    // Empty when no entry is current.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void Tsummary_loterry_f::clearTicketFields() {
    loterry_number->clear();
    installment->clear();
    set_no->clear();
    visit_type->clearValue();
    // Setting the minimum date blanks the field through its special value text.
    date_show->setDate(date_show->minimumDate());
}

void Tsummary_loterry_f::showTicketEdits(const TicketFields& fields) {
    loterry_number->setText(fields.number);
    installment->setText(fields.installment);
    set_no->setText(fields.setNo);
}

void Tsummary_loterry_f::showTicketFields(const QString& entry) {
    showTicketEdits(TicketFieldsOf(entry));
    // Every coded entry is shown with type "00" and today's date; neither value is read from the
    // file.
    visit_type->setEditValue(QStringLiteral("00"));
    date_show->setDate(ClockNow().date());
}

void Tsummary_loterry_f::ListBox1Click() {
    GuardHandler([this] {
        const QListWidgetItem* item = ListBox1->currentItem();
        if (!item)
            return;
        // The list stays disabled while the file loads. The scope guard runs on each exit from
        // here, normal or by a thrown error: it enables the list again, switches fstype_page to 2
        // and lays out the thumbnails.
        ListBox1->setEnabled(false);
        const auto done = qScopeGuard([this] {
            ListBox1->setEnabled(true);
            fstype_page = 2;
            LayoutThumbnails();
        });
        ImageEnMView1->pages().clear();
        cxLabel_page->setText(QStringLiteral("0"));
        clearTicketFields();
        // The no-barcode entry carries no fields in its name, so its fields stay cleared.
        if (item->text() != kNoBarcodeEntry)
            showTicketFields(item->text());
        ImageEnMView1->pages().loadFile(currentEntryPath());
        cxLabel_page->setText(QString::number(ImageEnMView1->pages().count()));
    });
}

void Tsummary_loterry_f::LayoutThumbnails() {
    // The layout is computed from the view width, whether fstype_page is 1, and the Grid column
    // count. When no layout comes back, the current one is kept.
    const auto layout = GridThumbnailLayout(ImageEnMView1->width(), fstype_page == 1, cxSpinEdit1->value());
    // Updates are held, so the view repaints once after the change.
    ImageEnMView1->lockUpdate();
    if (layout)
        ImageEnMView1->setThumbnailLayout(*layout);
    ImageEnMView1->unlockUpdate();
}

void Tsummary_loterry_f::ImageEnMView1DblClick() {
    // The page that was current before the switch is remembered, because changing the layout can
    // move the view.
    ishow_Index = ImageEnMView1->pages().current();
    // Toggles between one and three columns: from 1 it goes to 3, and from any other value to 1.
    // The spin box signal already lays the view out once, and the call below does it again.
    cxSpinEdit1->setValue(cxSpinEdit1->value() == 1 ? 3 : 1);
    LayoutThumbnails();
    // A negative index means no page was current, so nothing is re-selected.
    if (ishow_Index < 0)
        return;
    ImageEnMView1->setSelectedPage(ishow_Index);
    ImageEnMView1->centreOn(ishow_Index);
}

void Tsummary_loterry_f::N1Click() {
    GuardHandler([this] {
        const QListWidgetItem* item = ListBox1->currentItem();
        if (!item)
            return;
        auto dialog = std::make_unique<Trename_f>(this);
        // The dialog receives both the shown name and the full path of the file to rename.
        dialog->ffile_old = item->text();
        dialog->ffile_old_path = currentEntryPath();
        // When the dialog reports changed files, the folder is reread and Timer1 rebuilds the
        // list.
        connect(dialog.get(), &Trename_f::filesChanged, this, &Tsummary_loterry_f::RefreshFileList);
        OpenScreen(std::move(dialog));
    });
}

void Tsummary_loterry_f::N2Click() {
    GuardHandler([this] {
        QListWidgetItem* item = ListBox1->currentItem();
        // Nothing happens without a current entry, or unless the deletion is confirmed with Yes.
        if (!item ||
            MessageDlg(QStringLiteral("ยืนยันการลบ ! "), MsgDlgType::Custom, mbYes | mbCancel) != mrYes)
            return;
        // On failure the errno value is shown with the entry name, and the entry stays in the
        // list.
        if (std::remove(QFile::encodeName(currentEntryPath()).constData()) != 0) {
            ShowMessage(item->text() + QStringLiteral(" ลบไฟล์ไม่สำเร็จ ข้อผิดพลาด : ") + QString::number(errno));
            return;
        }
        // Signals are blocked while the item is deleted, so the row change this causes does not
        // load another file.
        const QSignalBlocker quiet(ListBox1);
        delete item;
    });
}

void Tsummary_loterry_f::N3Click() {
    GuardHandler([this] { mergeSelected(); });
}

void Tsummary_loterry_f::mergeSelected() {
    // The merge needs a current entry; an empty list gives the same message.
    if (ListBox1->count() == 0 || !ListBox1->currentItem()) {
        ShowMessage(kNoData);
        return;
    }
    QStringList merged;
    // Row 0 is the merge target, so only selected rows from 1 on are collected, as their file
    // paths from Qt::UserRole.
    for (int row = 1; row < ListBox1->count(); ++row) {
        if (ListBox1->item(row)->isSelected())
            merged.append(ListBox1->item(row)->data(Qt::UserRole).toString());
    }
    const bool targetSelected = ListBox1->item(0)->isSelected();
    // With the target unselected, more than one source stops here. A single source goes on to the
    // confirmation, where nothing is merged because the target is not selected.
    if (!targetSelected && merged.size() > 1) {
        ShowMessage(kNoMergeTarget);
        return;
    }
    if (MessageDlg(QStringLiteral("Confirm รวมไฟล์ !"), MsgDlgType::Warning, mbOK | mbCancel) == mrOk) {
        // For example, selecting rows 0, 2 and 3 merges the files of rows 2 and 3 into the file of
        // row 0.
        if (targetSelected && !merged.isEmpty()) {
            const WaitStatusGuard wait;
            MergeTicketFiles(ListBox1->item(0)->data(Qt::UserRole).toString(), merged);
        }
        // After a confirmed merge, the folder is cleaned and reread, fstype_page goes back to 1,
        // and the list is rebuilt on the next tick.
        FormCreate();
        Timer1->start();
    }
    // The fields and page counts are cleared whether or not the merge was confirmed.
    clearTicketFields();
    cxLabel_page->setText(QStringLiteral("0"));
    Lb_all_page->setText(QStringLiteral("0"));
}

void Tsummary_loterry_f::emptyExportRows() {
    // Closing and reopening leaves the dataset with its field definitions and no rows.
    lotterry_cds.Close();
    lotterry_cds.Open();
}

void Tsummary_loterry_f::cxTabSheet2Show() {
    GuardHandler([this] { emptyExportRows(); });
}

void Tsummary_loterry_f::cxButton3Click() {
    GuardHandler([this] {
        if (ListBox1->count() == 0)
            return;
        {
            // The list is disabled while the rows are built, and the guard enables it again before
            // the file is exported.
            ListBox1->setEnabled(false);
            const auto enable = qScopeGuard([this] { ListBox1->setEnabled(true); });
            emptyExportRows();
            QStringList entries;
            for (int i = 0; i < ListBox1->count(); ++i)
                entries.append(ListBox1->item(i)->text());
            // The rows come from the entry names alone, through TicketExportRows; the ticket files
            // themselves are not opened here.
            for (const TicketExportRow& row : TicketExportRows(entries))
                addExportRow(row);
        }
        // The grid is written to the temporary folder under the fixed name "export.xls" and then
        // opened.
        cxGrid1->ExportToXlsAndOpen(GetTempFolder() + QStringLiteral("export.xls"));
    });
}

void Tsummary_loterry_f::addExportRow(const TicketExportRow& row) {
    // Each row is also shown in the ticket edits, so after an export they hold the last row's
    // fields.
    showTicketEdits(row.fields);
    // Each field is set between Append and Post, and Post stores the row.
    lotterry_cds.Append();
    lotterry_cds.FieldByName(QStringLiteral("id")).SetValue(row.id);
    lotterry_cds.FieldByName(QStringLiteral("number")).SetValue(row.fields.number);
    lotterry_cds.FieldByName(QStringLiteral("installment")).SetValue(row.fields.installment);
    lotterry_cds.FieldByName(QStringLiteral("set_num")).SetValue(row.fields.setNo);
    lotterry_cds.FieldByName(QStringLiteral("year")).SetValue(row.fields.year);
    lotterry_cds.Post();
}

void Tsummary_loterry_f::cxButton2Click() { close(); }
