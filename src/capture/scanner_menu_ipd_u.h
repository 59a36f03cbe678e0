#pragma once
// The inpatient capture screen: scans a stack of inpatient papers, splits it by the barcode of each page
// into one page file per admission and document category in the inpatient work folder, and lists the
// admissions of a discharge day that have no filed documents yet.
#include "capture/code_file_name.h"
#include "capture/ipd_batch_plan.h"
#include "capture/page_tools.h"
#include "capture/scan_panel.h"
#include "core/zev_dsdmu.h"
#include "platform/db/client_dataset.h"
#include "platform/db/query.h"
#include "platform/scan/scan_source.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class DataGrid;
class EncodedBatchPages;
class MultiPageView;
class PageList;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class TiffPageReader;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;

class Tscanner_menu_ipd_f : public QDialog, public ScanPanel {
    Q_OBJECT
public:
    explicit Tscanner_menu_ipd_f(QWidget* parent = nullptr);
    ~Tscanner_menu_ipd_f() override;

    // The name of the processing copy in the work folder.
    static QString ProcessingCopyName() { return kIpdProcessingCopy; }

    QWidget* Panel1 = nullptr;
    QSplitter* cxSplitter1 = nullptr;
    QWidget* Panel3 = nullptr;
    QGroupBox* cxGroupBox4 = nullptr;
    QLabel* cxLabel1 = nullptr;
    QDateEdit* vstdate = nullptr;
    QLabel* cxLabel2 = nullptr;
    QLineEdit* an_hn_search = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* GenOPDCARD1 = nullptr;
    QAction* SummaryAdmit1 = nullptr;
    QAction* PrintCUSTOMALLAdmit1 = nullptr;
    QAction* DesignReport1 = nullptr;
    QPushButton* cxButton5 = nullptr;

    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* cxButton6 = nullptr;
    QPushButton* cxButton9 = nullptr;
    QPushButton* cxButton10 = nullptr;
    QCheckBox* check_barcode_head = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    MultiPageView* ImageEnMView1 = nullptr;
    QWidget* ImageEnVect1 = nullptr; // hidden
    QMenu* PopupMenu1 = nullptr;
    QAction* RemovePage1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N11 = nullptr;
    QAction* N901 = nullptr;
    QAction* N902 = nullptr;
    QAction* Load1 = nullptr;

    QLineEdit* cxTextEdit1 = nullptr;
    QLineEdit* cxTextEdit2 = nullptr;
    QLineEdit* ptname = nullptr;
    QLineEdit* visit = nullptr;
    QLineEdit* hn = nullptr;
    QLineEdit* visit_type = nullptr;
    QProgressBar* pg = nullptr;
    QPushButton* cxButton2 = nullptr;

    ClientDataSet ipt_cds{nullptr, QStringLiteral("ipt_cds")};
    DataSource ipt_ds{&ipt_cds};
    Query MyQuery_visit{nullptr, QStringLiteral("MyQuery_visit")};

    // Barcode texts of the page being processed.
    QStringList CodStr;
    // 1: one column; any other value: the grid.
    int fstype_page = 0;
    int ishow_Index = 0;

    // The scanner's settings for the next acquisition: 200 dpi, the chosen pixel type.
    AcquireSettings ApplyScanSettings() const;

public slots:
    void FormActivate();
    void cxButton1Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton6Click();
    void cxButton7Click();
    void cxButton5Click();
    void cxButton9Click();
    void cxButton10Click();
    void ImageEnMView1DblClick();
    void ImageEnMView1Resize();
    void ImageEnMView1Progress(int percent);
    void RemovePage1Click();
    void N1Click();
    void N11Click();
    void N901Click();
    void N902Click();
    void Load1Click();
    void vstdatePropertiesChange();
    void an_hn_searchPropertiesChange();
    void GenOPDCARD1Click();
    void SummaryAdmit1Click();
    void PrintCUSTOMALLAdmit1Click();
    void DesignReport1Click();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void setupLeftPanel();
    void setupRightPanel();
    void setupPageMenu();
    void setupReportMenu();
    void connectHandlers();
    void FormCreate();
    void FormShow();

    void enableAfterNewPages();
    void updateReportItems();
    void layoutPages();
    void applyPageTool(PageTool tool);
    void admissionList();
    void loadAdmissions();
    void printReports(const QString& reportName);
    // The codes of every page up to the first that the reader could not read.
    QList<IpdPageRead> readBatchCodes(TiffPageReader& copy, EncodedBatchPages& encoded);
    void processBatch();
    void fileBatch(const IpdBatchPlan& plan, EncodedBatchPages& encoded, const QString& folder);
    void openWaitingFiles(bool reportEmpty);
    void markPageCodes(int index, const QStringList& codes);

    bool m_listing = false;
    bool m_listStale = false;
};

// The screen while it is open.
extern Tscanner_menu_ipd_f* scanner_menu_ipd_f;
