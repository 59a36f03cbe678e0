/*
 * Shows a stored document in a widget that stacks a multi-page image view and a PDF viewer, with
 * the PDF viewer in front. showStoredDocument either shows the stored PDF or builds one from the
 * page image, loading the pages into the image view. That view's popup menu exports and prints
 * those pages. Work files live in the temporary folder under the names in StoredDocumentFiles, and
 * the PDF work file is what the save methods copy.
 */
#include "core/stored_document_view.h"

#include "core/form_parts.h"
#include "core/safe_file_name.h"
#include "core/view_pages_export.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/page_file_pdf.h"
#include "platform/imaging/pdf_view.h"
#include "platform/imaging/pdf_view_print.h"
#include "platform/imaging/thumbnail_layout.h"
#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file_masks.h"
#include "platform/os/shell_open.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedLayout>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

// The list panel and the view share a splitter in which only the view takes extra width. The
// view's zoom bar stands to the left of both, and the buttons sit below.
void LayOutViewer(QWidget& screen, QWidget* listPanel, StoredDocumentView* view, QWidget* buttons) {
    screen.setWindowState(Qt::WindowMaximized);
    screen.resize(1200, 800);
    auto* splitter = new QSplitter(Qt::Horizontal, &screen);
    splitter->addWidget(listPanel);
    splitter->addWidget(view);
    splitter->setStretchFactor(1, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(view->ZoomBar);
    body->addWidget(splitter, 1);
    auto* layout = new QVBoxLayout(&screen);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
}

StoredDocumentView::StoredDocumentView(const StoredDocumentFiles& files, QWidget* parent)
    : QWidget(parent), m_files(files) {
    // The actions connected in connectHandlers are created in setupUi, so that order is required.
    setupUi();
    connectHandlers();
}

QString StoredDocumentView::WorkFile(const char* name) { return GetTempFolder() + QLatin1String(name); }

bool StoredDocumentView::pdfViewerShown() const { return m_pageStack->currentWidget() == dxPDFViewer1; }

void StoredDocumentView::setupUi() {
    ProgressBar1 = Named<QProgressBar>("ProgressBar1", this);
    ImageEnMView1 = Named<MultiPageView>("ImageEnMView1", this);
    ImageEnMView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PopupMenu2 = Named<QMenu>("PopupMenu2", this);
    exportPDF1 = NewMenuItem(PopupMenu2, "exportPDF1", QStringLiteral("export PDF"));
    exportTiff1 = NewMenuItem(PopupMenu2, "exportTiff1", QStringLiteral("export Tiff"));
    Print1 = NewMenuItem(PopupMenu2, "Print1", QStringLiteral("Print"));
    PrintWizard1 = NewMenuItem(PopupMenu2, "PrintWizard1", QStringLiteral("Print Wizard"));
    // The menu belongs to the image view, so export and print apply to its loaded pages, not to
    // the PDF.
    ImageEnMView1->setPopupMenu(PopupMenu2);
    dxPDFViewer1 = Named<PdfView>("dxPDFViewer1", this);
    dxPDFViewer1->setZoomMode(PdfView::ZoomMode::PageWidth);
    ZoomBar = WithName(new QToolBar(QStringLiteral("Zoom"), this), "ZoomBar");
    ZoomBar->setOrientation(Qt::Vertical);
    // The zoom bar is owned here but not put in this widget's layout; LayOutViewer places it
    // beside the splitter.
    dxPDFViewer1->addActionsTo(ZoomBar);

    auto* pages = new QWidget(this);
    m_pageStack = new QStackedLayout(pages);
    m_pageStack->addWidget(ImageEnMView1);
    m_pageStack->addWidget(dxPDFViewer1);
    m_pageStack->setCurrentWidget(dxPDFViewer1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar1);
    layout->addWidget(pages, 1);
}

void StoredDocumentView::connectHandlers() {
    connect(exportPDF1, &QAction::triggered, this, Guarded([this] { exportPDF1Click(); }));
    connect(exportTiff1, &QAction::triggered, this, Guarded([this] { exportTiff1Click(); }));
    connect(Print1, &QAction::triggered, this, Guarded([this] { Print1Click(); }));
    connect(PrintWizard1, &QAction::triggered, this, Guarded([this] { PrintWizard1Click(); }));
    connect(ImageEnMView1, &MultiPageView::resized, this, Guarded([this] { ImageEnMView1Resize(); }));
    // Progress is connected without Guarded; buildPdf emits this signal during PDF conversion.
    connect(ImageEnMView1, &MultiPageView::progress, this, &StoredDocumentView::ImageEnMView1Progress);
}

void StoredDocumentView::clearPages() {
    ImageEnMView1->pages().clear();
    DeleteFilesByMask(WorkFile(m_files.pages));
}

void StoredDocumentView::showStoredDocument(const QByteArray& image, const QByteArray& storedPdf,
                                            bool rebuild,
                                            const std::function<void(const QByteArray&)>& store) {
    QByteArray pdf = storedPdf;
    // With no stored PDF, or when a rebuild is asked for, the PDF is built from the image and
    // passed to store. Otherwise the stored PDF is only written to the work file, so the save
    // methods have it to copy.
    if (storedPdf.isEmpty() || rebuild) {
        pdf = buildPdf(image);
        store(pdf);
    } else {
        WriteFileAtomically(WorkFile(m_files.pdf), storedPdf);
    }
    showPdf(pdf);
}

QByteArray StoredDocumentView::buildPdf(const QByteArray& image) {
    const QString pagesFile = WorkFile(m_files.pages);
    WriteFileAtomically(pagesFile, image);
    // Loading the pages here is what gives the export and print items something to act on; the
    // stored-PDF path leaves the image view as it was.
    ImageEnMView1->pages().loadFile(pagesFile);
    // The old work PDF is removed before conversion, so a conversion that throws leaves no earlier
    // PDF to be saved.
    QFile::remove(WorkFile(m_files.pdf));
    const QByteArray pdf = PageFilePdf(pagesFile, EncodedBatchPages::DefaultPageEncoders(),
                                       [this](int percent) { emit ImageEnMView1->progress(percent); });
    WriteFileAtomically(WorkFile(m_files.pdf), pdf);
    return pdf;
}

void StoredDocumentView::showPdf(const QByteArray& pdf) {
    dxPDFViewer1->setUpdatesEnabled(false);
    // The guard re-enables updates even when loadFromData throws.
    auto endUpdate = qScopeGuard([this] { dxPDFViewer1->setUpdatesEnabled(true); });
    dxPDFViewer1->loadFromData(pdf);
    m_pageStack->setCurrentWidget(dxPDFViewer1);
}

void StoredDocumentView::emptyViews() {
    ImageEnMView1->pages().clear();
    dxPDFViewer1->clear();
    // With the PDF work file gone, savePdfAs and saveNamedPdfAs save nothing until another
    // document is shown.
    QFile::remove(WorkFile(m_files.pdf));
}

QString StoredDocumentView::choosePdfFile(const QString& proposed, bool chosenNameIsTarget) {
    QFileDialog SaveDialog1(window(), QStringLiteral("save to pdf"), QDir::currentPath());
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1.setNameFilters({QStringLiteral("pdf file (*.pdf)"), QStringLiteral("pdf file (*.pdf)")});
    SaveDialog1.selectNameFilter(SaveDialog1.nameFilters().first());
    SaveDialog1.setDefaultSuffix(QStringLiteral("pdf"));
    // The dialog confirms overwriting only when the chosen name is the target; saveNamedPdfAs
    // replaces the name and asks about overwriting itself.
    SaveDialog1.setOption(QFileDialog::DontConfirmOverwrite, !chosenNameIsTarget);
    if (!proposed.isEmpty())
        SaveDialog1.selectFile(proposed);
    if (ExecModal(SaveDialog1) != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty()) {
        ShowMessage(QStringLiteral("Save file Error"));
        return QString();
    }
    m_saveDialogFile = SaveDialog1.selectedFiles().first();
    return m_saveDialogFile;
}

void StoredDocumentView::copyShownPdf(const QString& target) {
    QFile source(WorkFile(m_files.pdf));
    // An unreadable work file or a failed write ends silently; "success" is shown only after the
    // write.
    if (!source.open(QIODevice::ReadOnly))
        return;
    try {
        WriteFileAtomically(target, source.readAll());
    } catch (const std::runtime_error&) {
        return;
    }
    ShowMessage(QStringLiteral("success"));
}

void StoredDocumentView::savePdfAs() {
    if (!QFile::exists(WorkFile(m_files.pdf)))
        return;
    if (const QString target = choosePdfFile(QString(), true); !target.isEmpty())
        copyShownPdf(target);
}

void StoredDocumentView::saveNamedPdfAs(const QString& documentName) {
    if (QFile::exists(WorkFile(m_files.pdf))) {
        const QString name = SafeFileNameFromCode(documentName);
        if (name.isEmpty()) {
            ShowMessage(QStringLiteral("ชื่อเอกสารนี้ใช้เป็นชื่อไฟล์ไม่ได้ : ") + documentName);
            return;
        }
        const QString pdfName = name + QStringLiteral(".pdf");
        if (const QString chosen = choosePdfFile(pdfName, false); !chosen.isEmpty()) {
            // Only the folder of the chosen file is kept, and the file name is always the one
            // built from the document name: "/out/x.pdf" with pdfName "A1.pdf" gives
            // "/out/A1.pdf".
            m_saveDialogFile = QFileInfo(chosen).dir().filePath(pdfName);
            if (!QFileInfo::exists(m_saveDialogFile) ||
                MessageDlg(QStringLiteral("มีไฟล์ชื่อนี้อยู่แล้ว ต้องการบันทึกทับหรือไม่ : ") + m_saveDialogFile,
                           MsgDlgType::Confirmation, mbYes | mbNo) == mrYes)
                copyShownPdf(m_saveDialogFile);
        }
    }
    // m_saveDialogFile keeps the last chosen or saved path, so this opens that file's folder
    // whenever it names an existing file, including when this call saved nothing.
    if (const QFileInfo named(m_saveDialogFile); !m_saveDialogFile.isEmpty() && named.isFile())
        ShellOpenFile(named.absolutePath());
}

void StoredDocumentView::exportPDF1Click() {
    if (ImageEnMView1->pages().isEmpty())
        return;
    const QString path = WorkFile(m_files.exportPdf);
    QFile::remove(path);
    // The export is a new bilevel PDF of the loaded pages, separate from the shown PDF work file.
    WriteFileAtomically(path, PagesPdf(ImageEnMView1->pages(), PdfPageForm::Bilevel));
    ShowMessage(path);
}

void StoredDocumentView::exportTiff1Click() {
    if (ImageEnMView1->pages().isEmpty())
        return;
    const QString path = WorkFile(m_files.tiff);
    SavePagesAsPageFile(ImageEnMView1->pages(), path);
    ShowMessage(path);
}

QList<QImage> StoredDocumentView::pageImages() const {
    QList<QImage> images;
    for (int i = 0; i < ImageEnMView1->pages().count(); ++i)
        images.append(ImageEnMView1->pages().page(i).pixels);
    return images;
}

void StoredDocumentView::Print1Click() {
    if (!ImageEnMView1->pages().isEmpty())
        ShowThumbnailPrintPreview(pageImages(), window());
}

void StoredDocumentView::PrintWizard1Click() {
    if (ImageEnMView1->pages().isEmpty())
        return;
    QList<QImage> pages;
    {
        // The wait cursor covers only copying the page images; the guard restores it before the
        // print dialog opens.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        pages = pageImages();
    }
    PrintPagesThroughDialog(pages, window());
}

void StoredDocumentView::ImageEnMView1Resize() {
    // The thumbnail grid is recomputed for the view's new width between lockUpdate and
    // unlockUpdate.
    const std::optional<ThumbnailLayout> layout = GridThumbnailLayout(ImageEnMView1->width(), true, 1);
    ImageEnMView1->lockUpdate();
    ImageEnMView1->setThumbnailLayout(*layout);
    ImageEnMView1->unlockUpdate();
}

void StoredDocumentView::ImageEnMView1Progress(int percent) {
    ProgressBar1->setValue(percent);
    // Repainting and processing events here lets the bar and the view update while buildPdf is
    // still converting.
    ImageEnMView1->viewport()->repaint();
    QCoreApplication::processEvents();
}
