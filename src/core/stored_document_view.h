#pragma once
// The stored-document view of the viewers: the page view "ImageEnMView1" with its menu "PopupMenu2"
// (export PDF, export TIFF, print, print wizard) and progress bar "ProgressBar1", the PDF view
// "dxPDFViewer1" with its zoom bar "ZoomBar", save-as of the PDF shown, and the steps that show a
// stored document or empty the views. A viewer places the zoom bar in its own layout.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

class MultiPageView;
class PdfView;
class QAction;
class QImage;
class QMenu;
class QProgressBar;
class QStackedLayout;
class QToolBar;

// The view's work files, by name in the temporary folder.
struct StoredDocumentFiles {
    const char* pages;     // the stored pages, loaded into the page view
    const char* pdf;       // the PDF shown, what save-as copies
    const char* tiff;      // the page file of "export Tiff"
    const char* exportPdf; // the PDF of "export PDF"
};

// A viewer's window: a title bar with its system menu, maximise and close buttons.
inline constexpr Qt::WindowFlags ViewerWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// The view's components; a viewer holds them among its own (assigned from its view).
struct StoredDocumentComponents {
    QProgressBar* ProgressBar1 = nullptr;
    MultiPageView* ImageEnMView1 = nullptr;
    PdfView* dxPDFViewer1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* exportPDF1 = nullptr;
    QAction* exportTiff1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrintWizard1 = nullptr;
    QToolBar* ZoomBar = nullptr;
};

class StoredDocumentView;

// A viewer laid out and maximised: the view's zoom bar docked on the left, the list panel beside the
// view, the buttons below.
void LayOutViewer(QWidget& screen, QWidget* listPanel, StoredDocumentView* view, QWidget* buttons);

class StoredDocumentView : public QWidget, public StoredDocumentComponents {
    Q_OBJECT
public:
    StoredDocumentView(const StoredDocumentFiles& files, QWidget* parent);

    // The work file's full path.
    static QString WorkFile(const char* name);
    const StoredDocumentFiles& files() const { return m_files; }
    // Whether the PDF view is the one in front.
    bool pdfViewerShown() const;

    // Empties the page view and deletes its work file.
    void clearPages();
    // Shows the stored PDF, kept as the PDF work file. Without one, or when rebuilding, the PDF is made
    // from the stored pages (loaded into the page view) and handed to `store` before it is shown.
    void showStoredDocument(const QByteArray& image, const QByteArray& storedPdf, bool rebuild,
                            const std::function<void(const QByteArray&)>& store);
    // After a view that found no document nothing of an earlier one stays to be saved under this one.
    void emptyViews();
    // The save dialog "SaveDialog1" for the PDF shown; "success" once it is written.
    void savePdfAs();
    // The same under the document's name made safe (SafeFileNameFromCode) + ".pdf", directly in the
    // folder chosen, whatever name was typed; a file of that name is replaced only when the operator
    // says so. Afterwards, also when no PDF is shown, the folder of the last file named so opens when
    // that file exists.
    void saveNamedPdfAs(const QString& documentName);

public slots:
    void exportPDF1Click();
    void exportTiff1Click();
    void Print1Click();
    void PrintWizard1Click();
    void ImageEnMView1Resize();
    void ImageEnMView1Progress(int percent);

private:
    void setupUi();
    void connectHandlers();
    QByteArray buildPdf(const QByteArray& image);
    void showPdf(const QByteArray& pdf);
    QList<QImage> pageImages() const;
    // The chosen file, empty on Cancel; the dialog's file name is kept until a save names its own.
    // Only a dialog whose chosen name is the target asks before it overwrites.
    QString choosePdfFile(const QString& proposed, bool chosenNameIsTarget);
    void copyShownPdf(const QString& target);

    StoredDocumentFiles m_files;
    QStackedLayout* m_pageStack = nullptr;
    QString m_saveDialogFile;
};
