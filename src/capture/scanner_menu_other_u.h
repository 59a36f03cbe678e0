#pragma once
// The general-document capture screen: the details of a document typed into its zev_other row, its
// pages scanned or loaded, and the document saved as a PDF into its monthly table with the page file
// in the backup folder tree; then the next document starts.
#include "capture/page_tools.h"
#include "capture/scan_panel.h"
#include "core/lookup_box.h"
#include "core/record_edits.h"
#include "core/zev_dsdmu.h"
#include "platform/db/client_dataset.h"
#include "platform/db/query.h"

#include <QDialog>

class DataGrid;
class MultiPageView;
class QAction;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

class Tscanner_menu_other_f : public QDialog, public ScanPanel {
    Q_OBJECT
public:
    // backupRoot: the backup folder setting "patchBackup"; the registered factory takes
    // BackupFolderSetting(). An empty one refuses the save.
    explicit Tscanner_menu_other_f(QWidget* parent = nullptr, const QString& backupRoot = QString());

    QWidget* Panel1 = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr;
    QWidget* cxTabSheet2 = nullptr;
    QLineEdit* cxDBTextEdit1 = nullptr;          // document_title
    QLineEdit* cxDBTextEdit2 = nullptr;          // document_id
    LookupBox* cxDBLookupComboBox1 = nullptr;    // other_type
    QDateEdit* cxDBDateEdit1 = nullptr;          // date_update
    LookupBox* cxDBLookupComboBox2 = nullptr;    // department_id
    LookupBox* cxDBLookupComboBox4 = nullptr;    // money_type
    LookupBox* cxDBLookupComboBox5 = nullptr;    // store_type
    QDoubleSpinBox* cxDBCurrencyEdit1 = nullptr; // money
    LookupBox* cxDBLookupComboBox3 = nullptr;    // short_id
    QLineEdit* cxDBTextEdit3 = nullptr;          // hn
    QPlainTextEdit* cxDBMemo1 = nullptr;         // description
    QLineEdit* cxDBTextEdit5 = nullptr;          // comment
    QPushButton* cxButton8 = nullptr;
    QGroupBox* cxGroupBox1 = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QPushButton* cxButton5 = nullptr;

    QWidget* Panel3 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* cxButton4 = nullptr; // hidden
    QProgressBar* ProgressBar1 = nullptr;
    MultiPageView* ImageEnMView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* RemovePage1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N1801 = nullptr;
    QAction* N901 = nullptr;
    QAction* Load1 = nullptr;
    QAction* N2 = nullptr; // hidden

    QPushButton* cxButton2 = nullptr; // hidden
    QLineEdit* ptname = nullptr;
    QLineEdit* visit = nullptr;
    QLineEdit* hn = nullptr;
    QLineEdit* visit_type = nullptr;
    QProgressBar* pg = nullptr;
    QLineEdit* cxTextEdit1 = nullptr;
    QLineEdit* cxTextEdit2 = nullptr;
    QTimer* Timer1 = nullptr;

    ClientDataSet zev_other_cds{nullptr, QStringLiteral("zev_other_cds")};
    DataSource zev_other_ds{&zev_other_cds};
    ClientDataSet zev_other_show_cds{nullptr, QStringLiteral("zev_other_show_cds")};
    ClientDataSet zev_other_last_cds{nullptr, QStringLiteral("zev_other_last_cds")};
    ClientDataSet zev_money_type_cds{nullptr, QStringLiteral("zev_money_type_cds")};
    ClientDataSet zev_store_type_cds{nullptr, QStringLiteral("zev_store_type_cds")};
    ClientDataSet zev_other_type_cds{nullptr, QStringLiteral("zev_other_type_cds")};
    ClientDataSet zev_department_cds{nullptr, QStringLiteral("zev_department_cds")};
    ClientDataSet zev_short_cds{nullptr, QStringLiteral("zev_short_cds")};
    Query MyQuery_zev;

    // The other_id of the document being captured.
    qint64 fother_id = 0;
    QString patchBackup;

    // The next document: the view emptied, a new other_id and its details row.
    void StartNewDocument();
    // The "ID" column: the row's position, counted from 1.
    static QString cxGrid1DBTableView1other_idGetDataText(int row) { return QString::number(row + 1); }

public slots:
    void FormActivate();
    void cxButton1Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton7Click();
    void cxButton8Click();
    void ImageEnMView1Resize();
    void ImageEnMView1Progress(int percent);
    void RemovePage1Click();
    void N1Click();
    void N1801Click();
    void N901Click();
    void Load1Click();
    void cxGrid1DBTableView1CellClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void setupLeftPanel();
    QWidget* setupDetailsPage1();
    QWidget* setupDetailsPage2();
    void setupLastDocuments();
    void setupRightPanel();
    void setupPageMenu();
    void setupHidden();
    void bindDetails();
    void connectHandlers();
    void FormCreate();
    void FormShow();

    void fillLookups(std::initializer_list<ClientDataSet*> lists);
    void refreshLastDocuments();
    void openDetails();
    void enableAfterNewPages();
    void applyPageTool(PageTool tool);
    // Whether the details were written; a refusal shows the server's texts.
    bool applyDetails();
    void saveDocument();

    RecordEdits m_details{zev_other_cds};
};
