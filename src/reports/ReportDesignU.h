#pragma once
// "Report Designer": a four-page wizard that picks a template of a store, edits its SQL text, marks
// its parameters, edits its script, runs the statement, opens the report engine's designer on its
// layout and saves, restores, exports, imports, deletes or clears it. One class over the store:
// TReportDesignForm on the hospital store with RBuilderDM, TReportDesignForm_other on the archive
// store with RBuilderDM_other ("zev" templates, no custom tab).
#include "core/data_routines.h"
#include "core/modal_form.h"
#include "core/zev_dsdmu.h"
#include "platform/ui/one_column_edit_tree.h"
#include "reports/report_template_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>

class DataGrid;
class DesignerScriptHost;
class DesignerSqlEditor;
class LineNumberEditor;
class StatusPanels;
class TRBuilderDM;

// A page of the notebook with its OnShow handler.
class PageProxy : public QObject {
    Q_OBJECT
public:
    PageProxy(const char* name, QObject* owner) : QObject(owner) { setObjectName(QString::fromLatin1(name)); }
    std::function<void()> OnShow;
};

// Moves the notebook one page on or back with its Next and Prior buttons and runs the OnShow handler
// of the page it shows.
class PageManager : public QObject {
    Q_OBJECT
public:
    PageManager(QStackedWidget& notebook, QList<PageProxy*> proxies, QPushButton& next, QPushButton& prior,
                QObject* owner);
    void ShowPage(int page);

private:
    QStackedWidget& m_notebook;
    QList<PageProxy*> m_proxies;
    QPushButton& m_next;
    QPushButton& m_prior;
};

class TReportDesignForm : public TModalForm {
    Q_OBJECT
public:
    TReportDesignForm(DataStore store, TRBuilderDM& module, QWidget* parent = nullptr);
    ~TReportDesignForm() override;

    // Header, name bar and footer
    QLabel* Image1 = nullptr;
    QLabel* HeaderTitle = nullptr;
    QWidget* Panel5 = nullptr;
    QLineEdit* ReportNameEdit = nullptr;
    QLineEdit* ModuleNameEdit = nullptr;
    QComboBox* DBPickEdit = nullptr;
    QStackedWidget* Notebook = nullptr;
    PageManager* PageManager1 = nullptr;
    PageProxy* PageProxy1 = nullptr;
    PageProxy* PageProxy2 = nullptr;
    PageProxy* PageProxy3 = nullptr;
    PageProxy* PageProxy4 = nullptr;
    QPushButton* PriorBtn = nullptr;
    QPushButton* NextBtn = nullptr;
    QProgressBar* PG = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* CloseBtn = nullptr;
    // Page "0"
    QLabel* StartTitleShadow = nullptr;
    QLabel* StartTitle = nullptr;
    QPushButton* SeSkinButton2 = nullptr;
    // Page "1"
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    DataGrid* DBGrid1 = nullptr;
    QComboBox* ModulePickEdit = nullptr;
    QLineEdit* cxTextEdit1 = nullptr;
    DataGrid* DBGrid2 = nullptr;
    QPlainTextEdit* SynEdit1 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    // Page "2"
    QToolButton* MarkParamBtn = nullptr;
    QCheckBox* IgnorePresetValueCheckbox = nullptr;
    QTabWidget* SeSkinTabControl1 = nullptr;
    DesignerSqlEditor* Editor = nullptr;
    QToolBar* ToolBar1 = nullptr;
    LineNumberEditor* ScriptMemo = nullptr;
    LineNumberEditor* dfmmemo = nullptr;
    QPlainTextEdit* ReferenceMemo = nullptr;
    StatusPanels* StatusBar = nullptr;
    OneColumnEditTree* ParamView = nullptr; // the caption is renamed in place
    QMenu* ParamMenu = nullptr;
    QAction* DeleteParam1 = nullptr;
    // Page "3"
    QWidget* Panel9 = nullptr;
    QPushButton* DesignBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* ClearBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* AHMOfficeButton1 = nullptr;
    QPushButton* SeSkinButton1 = nullptr;
    DataGrid* dxDBGrid2 = nullptr;
    // Attached to nothing
    QMenu* PopupMenu2 = nullptr;
    QAction* LoadReport1 = nullptr;
    QAction* DeleteReport1 = nullptr;

    ClientDataSet RBCds{nullptr, QStringLiteral("RBCds")};
    ClientDataSet CRBCds{nullptr, QStringLiteral("CRBCds")};
    ClientDataSet SQLCDS{nullptr, QStringLiteral("SQLCDS")};
    ClientDataSet GCDS{nullptr, QStringLiteral("GCDS")};
    ClientDataSet FRBCDS{nullptr, QStringLiteral("FRBCDS")};
    ClientDataSet DesignCDS{nullptr, QStringLiteral("DesignCDS")};
    ClientDataSet historycds{nullptr, QStringLiteral("historycds")};
    ClientDataSet SourceCDS{nullptr, QStringLiteral("SourceCDS")};
    ClientDataSet scriptcds1{nullptr, QStringLiteral("scriptcds1")};
    ClientDataSet scriptcds2{nullptr, QStringLiteral("scriptcds2")};
    ClientDataSet scriptcds3{nullptr, QStringLiteral("scriptcds3")};
    DataSource RBDS{&RBCds};
    DataSource CRBDS{&CRBCds};
    DataSource SQLDS{&SQLCDS};
    DataSource GDS{&GCDS};
    Provider DataSetProvider1{QStringLiteral("DataSetProvider1")};
    Provider DataSetProvider2{QStringLiteral("DataSetProvider2")};
    // Resolving to the dataset, as the providers are set; off for an MSSQL connection.
    bool ProvidersResolveToDataSet = true;
    Query ZMySqlQuery1{nullptr, QStringLiteral("ZMySqlQuery1")};
    Query ZQuery1{nullptr, QStringLiteral("ZQuery1")};
    Query ScriptQuery{nullptr, QStringLiteral("ScriptQuery")};

    QStringList paramlist;
    QDateTime dateselect1;
    QDateTime dateselect2;
    std::array<QString, 11> ReportValue; // 1 to 10
    std::array<QString, 11> PresetValue; // 1 to 10; nothing assigns them
    QString foldreportname;
    QString foldsqlparam;
    bool fchanging = false;
    // The last load found the template: its as-loaded copies hold the version a save files as history.
    bool templateLoaded = false;
    // The last data request that fetched rows.
    QString lastFetch;

    DataStore Store() const { return m_store; }
    TRBuilderDM& Module() const { return m_module; }
    ReportDesignValues DesignValues() const;

    void PageProxy1Show();
    void PageProxy2Show();
    void PageProxy3Show();
    void PageProxy4Show();
    void RBDSDataChange();
    void CRBDSDataChange();
    void PageControl1Change();
    void cxTextEdit1PropertiesChange();
    void ModulePickEditChange();
    void EditorSelectionChange();
    void EditorExit();
    void EditorChange();
    void MarkParamBtnClick();
    void DeleteParam1Click();
    void LoadReport1Click();
    void DesignBtnClick();
    void SaveBtnClick();
    void ClearBtnClick();
    void DeleteReport1Click();
    void AHMOfficeButton1Click();
    void SeSkinButton1Click();
    void SeSkinButton2Click();
    void CloseBtnClick();
    void ToolButton1Click();
    void ToolButton3Click();
    void ToolButton5Click();
    void ToolButton6Click();
    void ToolButton8Click();
    int DesignCDSReconcileError(const QString& message);
    void ppDBPipelineClose();
    void ScriptQueryBeforeOpen();
    void ZMySqlQuery1BeforeOpen();
    void ZQuery1BeforeOpen();
    void OraQuery1BeforeOpen();
    void MSQuery1BeforeOpen();
    DbValue DataSetProvider1DataRequest(Provider& sender, const DbValue& request);

    void HighlightParameters();
    void UpdateReportValues();
    // The caret's line (of the selection start) and its column in that line.
    int CaretLine() const;
    int CaretColumn() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    QWidget* newStartPage();
    QWidget* newChoosePage();
    QWidget* newEditPage();
    QWidget* newScriptTab();
    QWidget* newRunPage();
    QWidget* newNameBar();
    QWidget* newFooter();
    void connectHandlers();
    void FormCreate();
    void fetchLists();
    void listRowChosen(ClientDataSet& list, bool clearEditor);
    void loadParamList();
    QString runPreamble(ClientDataSet& requester);
    void fetchRunData();
    void runScriptOnRunPage();
    void dropMarks();
    QString chosenName();
    bool systemTabActive() const;
    QString protocolOfStore() const;

    DataStore m_store;
    TRBuilderDM& m_module;
    ReportTemplateStore m_storeOperations;
    std::unique_ptr<DesignerScriptHost> m_scriptHost;
    // Page "1" was shown since the last load: the next page "2" loads the template chosen there.
    bool m_choicePending = false;
};

// The registered forms: the store's data module made into RBuilderDM (or RBuilderDM_other) with the
// form, freed after the form on every path.
std::unique_ptr<QDialog> CreateReportDesignForm(DataStore store, QWidget* parent);
