#pragma once
// The lottery capture screen: scans a stack of tickets into the page view, lets the operator arrange
// the pages, and files every page under the DataMatrix code of its ticket in the lottery work folder.
#include "capture/page_tools.h"
#include "capture/scan_panel.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class FormStorage;
class IniFile;
class MultiPageView;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class EncodedBatchPages;
class PageFileBatch;
class TicketBatchPlanner;
class TiffPageReader;

// The scanner choice (GroupBox2, ComboBox1 with the remembered source, dialog) comes from ScanPanel;
// its ComboBox2 and Label3 are kept without a handler, hidden.
class Tscanner_loterry_f : public QDialog, public ScanPanel {
    Q_OBJECT
public:
    explicit Tscanner_loterry_f(QWidget* parent = nullptr);
    ~Tscanner_loterry_f() override;

    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr; // acquisition progress
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* cxButton12 = nullptr;
    QPushButton* cxButton9 = nullptr;
    QPushButton* cxButton10 = nullptr;
    QLabel* cxLabel2 = nullptr;
    QSpinBox* cxSpinEdit1 = nullptr; // "Grid": thumbnail columns
    QLabel* cxLabel1 = nullptr;
    QLabel* cxLabel_page = nullptr; // pages in the view
    MultiPageView* ImageEnMView1 = nullptr;
    QProgressBar* cxProgressBar1 = nullptr; // processing progress
    QPushButton* cxButton5 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* RemovePage1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N11 = nullptr;
    QAction* iff1 = nullptr;
    QAction* N901 = nullptr;
    QAction* Load1 = nullptr;
    QAction* ScanBarcodes1 = nullptr;
    // Kept without a handler; hidden.
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton6 = nullptr;
    QPushButton* cxButton8 = nullptr;
    QLineEdit* ptname = nullptr;
    QLineEdit* visit = nullptr;
    QLineEdit* hn = nullptr;
    QLineEdit* visit_type = nullptr;
    QProgressBar* pg = nullptr;
    QWidget* ImageEnVect1 = nullptr;
    QLabel* imgScan = nullptr;
    QPlainTextEdit* memScanResults = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* tmrTimeout = nullptr;
    FormStorage* FormStorage1 = nullptr;

    QStringList CodStr;  // the codes read from the current page
    int fstype_page = 0; // 1: one column of large thumbnails, 2: grid by "Grid"
    int ishow_Index = 0; // the page re-selected after a layout change

public slots:
    void FormShow();
    void FormActivate();
    void cxButton1Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton7Click();
    void RemovePage1Click();
    void N1Click();
    void N11Click();
    void iff1Click();
    void N901Click();
    void Load1Click();
    void ImageEnMView1DblClick();
    void cxSpinEdit1PropertiesChange();
    void ImageEnMView1Resize();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* setupTopPanel();
    QWidget* setupBottomPanel();
    void setupHiddenControls(QWidget* panel);
    void setupPopupMenu();
    void FormCreate();
    void layoutThumbnails();
    void pagesAdded();
    void updatePageCount();
    void applyPageTool(PageTool tool);
    QList<int> fileBatch();
    void filePage(TiffPageReader& reader, TicketBatchPlanner& planner, EncodedBatchPages& encoded,
                  PageFileBatch& files, int index);
    void openReview();

    std::unique_ptr<IniFile> m_ini;
    int m_selectedSource = 0;
    bool m_activated = false;
};
