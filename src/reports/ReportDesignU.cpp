/*
 * Builds the four-page report designer wizard and carries the chosen report through it. Page 0 is
 * the start page. Page 1 lists system and custom templates and shows the chosen one's SQL. Page 2
 * loads the template into the SQL, script and form-script editors and lets the user mark
 * parameters. Page 3 runs the script and the SQL and opens the designer. PageManager moves between
 * pages and calls each page's PageProxy OnShow handler. Save, delete, restore, import and export
 * go to m_storeOperations with a snapshot from DesignValues(). State such as fchanging,
 * m_choicePending, foldreportname and paramlist is shared between the page handlers.
 */
#include "reports/ReportDesignU.h"

#include "core/form_parts.h"
#include "core/sql_highlighter.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file_masks.h"
#include "platform/os/text_helpers.h"
#include "platform/report/report_designer.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/line_number_editor.h"
#include "platform/ui/modal_screens.h"
#include "platform/ui/status_panels.h"
#include "reports/RBuilderDMU.h"
#include "reports/designer_data_request.h"
#include "reports/designer_script_host.h"
#include "reports/designer_sql_editor.h"
#include "reports/pascal_highlighter.h"
#include "reports/report_design_lists.h"
#include "reports/report_design_marks.h"
#include "reports/report_exchange_files.h"
#include "reports/report_print_run.h"
#include "reports/report_run_scope.h"
#include "reports/report_sql_text.h"
#include "reports/report_template_loaders.h"
#include "reports/sql_dialect_rewrite.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString ThaiFamily = QStringLiteral("MS Sans Serif");

// Makes a bold label with a pixel-sized font and a colour given by name; the header and the two
// start-page titles use it.
QLabel* titleLabel(const char* name, const QString& text, const QString& colour, int pixels,
                   QWidget* parent) {
    QLabel* label = NewLabel(name, text, parent);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1").arg(colour));
    return label;
}

// A grid column shows the field under the caption at the given width in pixels.
GridColumn textColumn(const QString& name, const QString& field, const QString& caption, int width) {
    GridColumn column;
    column.name = name;
    column.fieldName = field;
    column.caption = caption;
    column.width = width;
    return column;
}

// A null row gives empty text, so callers need not check the item.
QString rowText(QTreeWidgetItem* item, int column) { return item ? item->text(column) : QString(); }

// The current row's value of a field of a list; empty when the list is closed or has no row.
QString currentValue(ClientDataSet& list, const char* field) {
    if (!list.Active() || list.IsEmpty())
        return QString();
    return list.FieldByName(QString::fromLatin1(field)).AsString();
}

// Moves the dataset to the grid's current row and then runs changed through GuardHandler. Invalid
// indexes and rows at or beyond RecordCount are ignored. data is captured by reference, so it must
// outlive the grid's selection model.
void followCursor(DataGrid* grid, ClientDataSet& data, std::function<void()> changed) {
    QObject::connect(grid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&data, changed](const QModelIndex& current) {
                         if (!current.isValid() || current.row() >= data.RecordCount())
                             return;
                         data.MoveTo(current.row());
                         GuardHandler(changed);
                     });
}

// A missing exchange file reads as empty text, which leaves the editor empty.
QString readIfThere(const char* name) {
    const QString path = ExchangeFilePath(name);
    return QFile::exists(path) ? ReadExchangeText(path) : QString();
}

// These exchange files are deleted by mask before every template load, so readIfThere cannot pick
// up files from an earlier load.
const char* const LoadDeletes[] = {"Rodiro-Report.RTM",  "Rodiro-Script.pas",  "Rodiro-Script.dfm",
                                   "oRodiro-Report.RTM", "oRodiro-Script.pas", "oRodiro-Script.dfm"};

} // namespace

// Next and Prior move one page from the current index through ShowPage, which ignores pages out of
// range; both handlers run through Guarded.
PageManager::PageManager(QStackedWidget& notebook, QList<PageProxy*> proxies, QPushButton& next,
                         QPushButton& prior, QObject* owner)
    : QObject(owner), m_notebook(notebook), m_proxies(std::move(proxies)), m_next(next), m_prior(prior) {
    setObjectName(QStringLiteral("PageManager1"));
    connect(&m_next, &QPushButton::clicked, this,
            Guarded([this] { ShowPage(m_notebook.currentIndex() + 1); }));
    connect(&m_prior, &QPushButton::clicked, this,
            Guarded([this] { ShowPage(m_notebook.currentIndex() - 1); }));
}

void PageManager::ShowPage(int page) {
    // An index out of range is ignored, so Prior on page 0 or Next on the last page changes
    // nothing.
    if (page < 0 || page >= m_notebook.count())
        return;
    m_notebook.setCurrentIndex(page);
    // Page 0 disables Prior and the last page disables Next; every other page enables both.
    m_prior.setEnabled(page > 0);
    m_next.setEnabled(page < m_notebook.count() - 1);
    // OnShow runs after the index and buttons are set, so a handler may call ShowPage again to
    // send the wizard elsewhere, as PageProxy4Show does. A page without a proxy or a handler just
    // shows.
    if (page < m_proxies.size() && m_proxies[page]->OnShow)
        m_proxies[page]->OnShow();
}

TReportDesignForm::TReportDesignForm(DataStore store, TRBuilderDM& module, QWidget* parent)
    : TModalForm(parent), m_store(store), m_module(module),
      m_storeOperations(store, module.ppReport,
                        {[this] { PageManager1->ShowPage(0); }, [this] { fetchLists(); }}, this) {
    setObjectName(QStringLiteral("ReportDesignForm"));
    // setupUi must come first, because the script host is given references to widgets it creates,
    // such as *StatusLabel and *PG.
    setupUi();
    m_scriptHost = std::make_unique<DesignerScriptHost>(
        DesignerScriptParts{store, ScriptQuery, scriptcds1, scriptcds2, scriptcds3, ReportValue, PresetValue,
                            dateselect1, dateselect2, lastFetch, *StatusLabel, *PG});
    // Handlers are connected before FormCreate, which shows page 0 and so already runs
    // PageProxy1Show.
    connectHandlers();
    FormCreate();
}

TReportDesignForm::~TReportDesignForm() = default;

void TReportDesignForm::setupUi() {
    setWindowTitle(QStringLiteral("Report Designer"));
    setFont(QFont(ThaiFamily));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    // The hospital store gets its own header text and, on page 1, the custom report tab.
    const bool hospital = m_store == DataStore::Hospital;
    Image1 = Named<QLabel>("Image1", this);
    HeaderTitle = titleLabel(
        "HeaderTitle", hospital ? QStringLiteral("ออกแบบรายงาน") : QStringLiteral("ออกแบบรายงาน เอกสารอื่นๆ"),
        QStringLiteral("blue"), 16, this);
    auto* header = new QHBoxLayout;
    header->addWidget(Image1);
    header->addWidget(HeaderTitle, 1);

    Notebook = Named<QStackedWidget>("Notebook", this);
    // This order fixes the page indexes ShowPage uses: 0 start, 1 choose, 2 edit, 3 run. Each
    // page's object name is its index.
    for (QWidget* page : {newStartPage(), newChoosePage(), newEditPage(), newRunPage()})
        Notebook->addWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(newNameBar());
    layout->addWidget(Notebook, 1);
    layout->addWidget(newFooter());
    PageProxy1 = new PageProxy("PageProxy1", this);
    PageProxy2 = new PageProxy("PageProxy2", this);
    PageProxy3 = new PageProxy("PageProxy3", this);
    PageProxy4 = new PageProxy("PageProxy4", this);
    // NextBtn and PriorBtn already exist, because newFooter ran above; the proxies are listed in
    // page order.
    PageManager1 = new PageManager(*Notebook, {PageProxy1, PageProxy2, PageProxy3, PageProxy4}, *NextBtn,
                                   *PriorBtn, this);

    PopupMenu2 = WithName(new QMenu(this), "PopupMenu2");
    LoadReport1 = NewMenuItem(PopupMenu2, "LoadReport1", QStringLiteral("Load Report"));
    PopupMenu2->addSeparator();
    DeleteReport1 = NewMenuItem(PopupMenu2, "DeleteReport1", QStringLiteral("Delete Report"));
}

QWidget* TReportDesignForm::newNameBar() {
    Panel5 = Named<QWidget>("Panel5", this);
    ReportNameEdit = Named<QLineEdit>("ReportNameEdit", Panel5);
    ModuleNameEdit = Named<QLineEdit>("ModuleNameEdit", Panel5);
    DBPickEdit = Named<QComboBox>("DBPickEdit", Panel5);
    DBPickEdit->setEditable(true);
    DBPickEdit->addItems({QStringLiteral("MySQL"), QStringLiteral("PostgreSQL"), QStringLiteral("Interbase"),
                          QStringLiteral("Oracle"), QStringLiteral("MSSQL")});
    DBPickEdit->setCurrentText(QStringLiteral("MySQL"));
    auto* bar = new QHBoxLayout(Panel5);
    bar->addWidget(new QLabel(QStringLiteral("Current Report Name"), Panel5));
    bar->addWidget(ReportNameEdit, 2);
    bar->addWidget(new QLabel(QStringLiteral("Module"), Panel5));
    bar->addWidget(ModuleNameEdit, 1);
    bar->addWidget(new QLabel(QStringLiteral("Designed For Database"), Panel5));
    bar->addWidget(DBPickEdit);
    return Panel5;
}

QWidget* TReportDesignForm::newFooter() {
    auto* footer = new QWidget(this);
    PriorBtn = NewButton("PriorBtn", QStringLiteral("Prior"), footer);
    NextBtn = NewButton("NextBtn", QStringLiteral("Next"), footer);
    PG = Named<QProgressBar>("PG", footer);
    StatusLabel = NewLabel("StatusLabel", QStringLiteral("--"), footer);
    CloseBtn = NewButton("CloseBtn", QStringLiteral("Close"), footer);
    auto* row = new QHBoxLayout(footer);
    row->addWidget(PriorBtn);
    row->addWidget(NextBtn);
    row->addWidget(PG, 1);
    row->addWidget(StatusLabel, 1);
    row->addWidget(CloseBtn);
    return footer;
}

QWidget* TReportDesignForm::newStartPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("0"));
    const QString title = m_store == DataStore::Hospital ? QStringLiteral("ระบบออกแบบรายงาน")
                                                         : QStringLiteral("ระบบออกแบบรายงาน  เอกสารอื่นๆ");
    StartTitle = titleLabel("StartTitle", title, QStringLiteral("blue"), 25, page);
    StartTitleShadow = titleLabel("StartTitleShadow", title, QStringLiteral("black"), 25, page);
    SeSkinButton2 = NewButton("SeSkinButton2", QStringLiteral("Import Report"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(StartTitle);
    layout->addWidget(StartTitleShadow);
    layout->addWidget(new QLabel(QStringLiteral("Press Next Button to Start Build Report"), page));
    layout->addStretch();
    layout->addWidget(SeSkinButton2, 0, Qt::AlignLeft);
    return page;
}

QWidget* TReportDesignForm::newChoosePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("1"));
    PageControl1 = Named<QTabWidget>("PageControl1", page);
    TabSheet1 = Named<QWidget>("TabSheet1", PageControl1);
    DBGrid1 = new DataGrid(TabSheet1, QStringLiteral("DBGrid1"));
    DBGrid1->SetColumns({textColumn(QStringLiteral("DBGrid1name"), QStringLiteral("name"),
                                    QStringLiteral("Report Name"), 300)});
    DBGrid1->SetDataSet(RBDS.DataSet);
    (new QVBoxLayout(TabSheet1))->addWidget(DBGrid1);
    PageControl1->addTab(TabSheet1, QStringLiteral("System Report"));
    // Only the hospital store builds TabSheet2, ModulePickEdit, cxTextEdit1 and DBGrid2; for other
    // stores these pointers stay null.
    if (m_store == DataStore::Hospital) {
        TabSheet2 = Named<QWidget>("TabSheet2", PageControl1);
        ModulePickEdit = Named<QComboBox>("ModulePickEdit", TabSheet2);
        ModulePickEdit->setEditable(true);
        cxTextEdit1 = Named<QLineEdit>("cxTextEdit1", TabSheet2);
        DBGrid2 = new DataGrid(TabSheet2, QStringLiteral("DBGrid2"));
        DBGrid2->SetColumns({textColumn(QStringLiteral("DBGrid2name"), QStringLiteral("name"),
                                        QStringLiteral("Report Name"), 300)});
        DBGrid2->SetDataSet(CRBDS.DataSet);
        auto* search = new QHBoxLayout;
        search->addWidget(new QLabel(QStringLiteral("Module"), TabSheet2));
        search->addWidget(ModulePickEdit, 1);
        search->addWidget(new QLabel(QStringLiteral("ค้นหา"), TabSheet2));
        search->addWidget(cxTextEdit1, 1);
        auto* tab = new QVBoxLayout(TabSheet2);
        tab->addLayout(search);
        tab->addWidget(DBGrid2, 1);
        PageControl1->addTab(TabSheet2, QStringLiteral("Custom Report"));
        // The custom tab, at index 1, is added hidden.
        PageControl1->setTabVisible(1, false);
    }
    auto* sqlPanel = new QWidget(page);
    SynEdit1 = Named<QPlainTextEdit>("SynEdit1", sqlPanel);
    // The SQL preview cannot be edited; DBMemo1, hidden, gets the same text.
    SynEdit1->setReadOnly(true);
    SynEdit1->setFont(QFont(QStringLiteral("Courier New")));
    new SqlSyntaxHighlighter(SynEdit1->document());
    DBMemo1 = HiddenWithName(new QPlainTextEdit(sqlPanel), "DBMemo1");
    auto* sql = new QVBoxLayout(sqlPanel);
    sql->addWidget(new QLabel(QStringLiteral("T-SQL"), sqlPanel));
    sql->addWidget(SynEdit1, 1);
    sql->addWidget(DBMemo1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(sqlPanel, 2);
    return page;
}

QWidget* TReportDesignForm::newScriptTab() {
    auto* tab = new QWidget(this);
    ToolBar1 = WithName(new QToolBar(tab), "ToolBar1");
    auto* pages = new QTabWidget(tab);
    ScriptMemo = Named<LineNumberEditor>("ScriptMemo", pages);
    dfmmemo = Named<LineNumberEditor>("dfmmemo", pages);
    // Both script editors use no wrapping, so each numbered block is one visible line; both get
    // the same highlighter.
    for (LineNumberEditor* editor : {ScriptMemo, dfmmemo}) {
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        new PascalSyntaxHighlighter(editor->document());
    }
    pages->addTab(ScriptMemo, QStringLiteral("PAS"));
    pages->addTab(dfmmemo, QStringLiteral("DFM"));
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(ToolBar1);
    layout->addWidget(pages, 1);
    return tab;
}

QWidget* TReportDesignForm::newEditPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("2"));
    MarkParamBtn = Named<QToolButton>("MarkParamBtn", page);
    MarkParamBtn->setAutoRaise(true);
    MarkParamBtn->setText(QStringLiteral("+"));
    MarkParamBtn->setToolTip(QStringLiteral("Add to Parameter List"));
    // The button starts disabled; EditorSelectionChange enables it only while the SQL editor has a
    // selection.
    MarkParamBtn->setEnabled(false);
    IgnorePresetValueCheckbox =
        WithName(new QCheckBox(QStringLiteral("Ignore Preset Value"), page), "IgnorePresetValueCheckbox");
    SeSkinTabControl1 = Named<QTabWidget>("SeSkinTabControl1", page);
    Editor = Named<DesignerSqlEditor>("Editor", SeSkinTabControl1);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReferenceMemo = Named<QPlainTextEdit>("Memo1", SeSkinTabControl1);
    ReferenceMemo->setPlainText(QStringLiteral("dxMemo1"));
    SeSkinTabControl1->addTab(Editor, QStringLiteral("SQL"));
    SeSkinTabControl1->addTab(newScriptTab(), QStringLiteral("Script"));
    SeSkinTabControl1->addTab(ReferenceMemo, QStringLiteral("Reference"));
    // Two panels with base widths of 100 and 50 pixels; panel 0 shows the caret position.
    StatusBar = WithName(new StatusPanels({100, 50}, page), "StatusBar");
    // Only column 0, the parameter name, can be edited. Column 1 holds the mark's place, read by
    // ReadMarkPlace, and column 2 holds the default value.
    ParamView = WithName(new OneColumnEditTree(0, page), "ParamView");
    ParamView->setColumnCount(3);
    ParamView->setHeaderLabels(
        {QStringLiteral("Param Name"), QStringLiteral("Param Position"), QStringLiteral("Default Value")});
    for (const auto& [column, width] : {std::pair{0, 139}, std::pair{1, 93}, std::pair{2, 279}})
        ParamView->setColumnWidth(column, width);
    ParamView->setRootIsDecorated(false);
    // The custom menu policy lets ParamMenu pop up at the clicked point, mapped from the viewport.
    ParamView->setContextMenuPolicy(Qt::CustomContextMenu);
    ParamMenu = WithName(new QMenu(this), "PopupMenu1");
    DeleteParam1 = NewMenuItem(ParamMenu, "DeleteParam1", QStringLiteral("Delete Param"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Current SQL Statement"), page));
    bar->addWidget(MarkParamBtn);
    bar->addWidget(IgnorePresetValueCheckbox);
    bar->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(SeSkinTabControl1, 3);
    layout->addWidget(StatusBar);
    layout->addWidget(ParamView, 1);
    return page;
}

QWidget* TReportDesignForm::newRunPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("3"));
    Panel9 = Named<QWidget>("Panel9", page);
    DesignBtn = NewButton("DesignBtn", QStringLiteral("Design"), Panel9);
    SaveBtn = NewButton("SaveBtn", QStringLiteral("Save Report"), Panel9);
    ClearBtn = NewButton("ClearBtn", QStringLiteral("Clear Report"), Panel9);
    DeleteBtn = NewButton("DeleteBtn", QStringLiteral("Delete Report"), Panel9);
    AHMOfficeButton1 = NewButton("AHMOfficeButton1", QStringLiteral("Restore Report"), Panel9);
    SeSkinButton1 = NewButton("SeSkinButton1", QStringLiteral("Export Report"), Panel9);
    auto* buttons = new QHBoxLayout(Panel9);
    buttons->addWidget(new QLabel(QStringLiteral("Now Press Design Button to Start Design Report"), Panel9));
    for (QPushButton* button : {DesignBtn, SaveBtn, ClearBtn, DeleteBtn, AHMOfficeButton1, SeSkinButton1})
        buttons->addWidget(button);
    dxDBGrid2 = new DataGrid(page, QStringLiteral("dxDBGrid2"));
    dxDBGrid2->SetDataSet(GDS.DataSet);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Panel9);
    layout->addWidget(new QLabel(QStringLiteral("Query Result"), page));
    layout->addWidget(dxDBGrid2, 1);
    return page;
}

void TReportDesignForm::connectHandlers() {
    PageProxy1->OnShow = [this] { PageProxy1Show(); };
    PageProxy2->OnShow = [this] { PageProxy2Show(); };
    PageProxy3->OnShow = [this] { PageProxy3Show(); };
    PageProxy4->OnShow = [this] { PageProxy4Show(); };
    connect(&RBCds, &ClientDataSet::dataChanged, this, Guarded([this] { RBDSDataChange(); }));
    // A data change and a cursor move in DBGrid1 both run RBDSDataChange.
    followCursor(DBGrid1, RBCds, [this] { RBDSDataChange(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, Guarded([this] { PageControl1Change(); }));
    // The custom-list handlers exist only for the hospital store, the only one that builds those
    // widgets.
    if (m_store == DataStore::Hospital) {
        connect(&CRBCds, &ClientDataSet::dataChanged, this, Guarded([this] { CRBDSDataChange(); }));
        followCursor(DBGrid2, CRBCds, [this] { CRBDSDataChange(); });
        connect(cxTextEdit1, &QLineEdit::textChanged, this,
                Guarded([this] { cxTextEdit1PropertiesChange(); }));
    }
    // Selection and cursor moves both refresh the caret position and the mark button.
    connect(Editor, &QPlainTextEdit::selectionChanged, this, [this] { EditorSelectionChange(); });
    connect(Editor, &QPlainTextEdit::cursorPositionChanged, this, [this] { EditorSelectionChange(); });
    connect(Editor, &QPlainTextEdit::textChanged, this, [this] { EditorChange(); });
    // A user edit clears every parameter row and redraws the highlights, which then show no marks.
    connect(Editor, &DesignerSqlEditor::userEdited, this, [this] { dropMarks(); });
    // The filter catches the editor's focus-out event.
    Editor->installEventFilter(this);
    connect(MarkParamBtn, &QToolButton::clicked, this, [this] { MarkParamBtnClick(); });
    connect(ParamView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ParamMenu->popup(ParamView->viewport()->mapToGlobal(at)); });
    connect(DeleteParam1, &QAction::triggered, this, [this] { DeleteParam1Click(); });
    connect(DesignBtn, &QPushButton::clicked, this, Guarded([this] { DesignBtnClick(); }));
    connect(SaveBtn, &QPushButton::clicked, this, Guarded([this] { SaveBtnClick(); }));
    connect(ClearBtn, &QPushButton::clicked, this, Guarded([this] { ClearBtnClick(); }));
    connect(DeleteBtn, &QPushButton::clicked, this, Guarded([this] { DeleteReport1Click(); }));
    connect(AHMOfficeButton1, &QPushButton::clicked, this, Guarded([this] { AHMOfficeButton1Click(); }));
    connect(SeSkinButton1, &QPushButton::clicked, this, Guarded([this] { SeSkinButton1Click(); }));
    connect(SeSkinButton2, &QPushButton::clicked, this, Guarded([this] { SeSkinButton2Click(); }));
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    // Each BeforeOpen hook rewrites the query's SQL just before it opens.
    ScriptQuery.BeforeOpen = [this](Query&) { ScriptQueryBeforeOpen(); };
    ZMySqlQuery1.BeforeOpen = [this](Query&) { ZMySqlQuery1BeforeOpen(); };
    ZQuery1.BeforeOpen = [this](Query&) { ZQuery1BeforeOpen(); };
}

bool TReportDesignForm::eventFilter(QObject* watched, QEvent* event) {
    // When the editor loses focus, the mark button is disabled; the event still goes on to the
    // base class.
    if (watched == Editor && event->type() == QEvent::FocusOut)
        EditorExit();
    return TModalForm::eventFilter(watched, event);
}

void TReportDesignForm::FormCreate() {
    fchanging = false;
    paramlist.clear();
    // The lists read through provider 2 and the data sets through provider 1. Both providers use
    // SourceCDS and answer requests with DataSetProvider1DataRequest.
    for (ClientDataSet* list : {&RBCds, &SQLCDS, &CRBCds, &DesignCDS, &historycds})
        list->SetProvider(&DataSetProvider2);
    for (ClientDataSet* data : {&GCDS, &FRBCDS, &scriptcds1, &scriptcds2, &scriptcds3})
        data->SetProvider(&DataSetProvider1);
    for (Provider* provider : {&DataSetProvider1, &DataSetProvider2}) {
        provider->DataSetClient = &SourceCDS;
        provider->OnDataRequest = [this](Provider& sender, const DbValue& request) {
            return DataSetProvider1DataRequest(sender, request);
        };
    }
    ProvidersResolveToDataSet = true;
    // The combo's text is replaced by what DesignerDatabaseKind makes of the store's protocol and
    // the current choice.
    DBPickEdit->setCurrentText(
        DesignerDatabaseKind(protocolOfStore(), DBPickEdit->currentText(), ProvidersResolveToDataSet));
    if (m_store == DataStore::Hospital) {
        // The module choices come from ModuleListSql; index -1 shows no module, so fetchLists
        // loads the full custom list.
        ModulePickEdit->addItems(HisGetSqlStringList(QString::fromLatin1(ModuleListSql)));
        ModulePickEdit->setCurrentIndex(-1);
    }
    // Showing page 0 runs PageProxy1Show, which hides the name bar.
    PageManager1->ShowPage(0);
}

QString TReportDesignForm::protocolOfStore() const {
    // The hospital store uses DSDBConnection and any other store zev_Connection; with no
    // connection the protocol is empty.
    const std::unique_ptr<Connection>& connection =
        m_store == DataStore::Hospital ? DataModule().DSDBConnection : DataModule().zev_Connection;
    return connection ? connection->Protocol : QString();
}

void TReportDesignForm::closeEvent(QCloseEvent* event) { TModalForm::closeEvent(event); }

void TReportDesignForm::CloseBtnClick() { close(); }

void TReportDesignForm::PageProxy1Show() { Panel5->hide(); }

void TReportDesignForm::PageProxy2Show() {
    Panel5->show();
    // m_choicePending makes the next show of page 2 load the chosen template, once per visit to
    // page 1.
    m_choicePending = true;
    fetchLists();
}

void TReportDesignForm::fetchLists() {
    RBCds.Close();
    // Each list is reloaded without an index and then indexed on "name", so the grid is sorted by
    // name.
    RBCds.SetIndexFieldNames(QString());
    RBCds.SetData(GetDataSet(m_store, SystemReportListSql(m_store)));
    RBCds.SetIndexFieldNames(QStringLiteral("name"));
    // Events are processed between the two fetches, so the window can repaint.
    QCoreApplication::processEvents();
    // ModulePickEdit is null for stores other than hospital; an empty module loads the whole
    // custom list rather than one module's.
    const QString module = ModulePickEdit ? ModulePickEdit->currentText().trimmed() : QString();
    CRBCds.Close();
    CRBCds.SetIndexFieldNames(QString());
    if (module.isEmpty())
        CRBCds.SetData(GetDataSet(m_store, CustomReportListSql(m_store)));
    else
        CRBCds.SetData(GetDataSet(m_store, ModuleCustomReportListSql(), {module}));
}

void TReportDesignForm::ModulePickEditChange() { fetchLists(); }

void TReportDesignForm::RBDSDataChange() {
    SynEdit1->clear();
    // The handler stops only when both lists are closed; listRowChosen itself returns on a closed
    // or empty system list.
    if (!RBCds.Active() && !CRBCds.Active())
        return;
    listRowChosen(RBCds, true);
}

void TReportDesignForm::CRBDSDataChange() {
    // The archive store ignores the custom list.
    if (m_store == DataStore::Archive)
        return;
    listRowChosen(CRBCds, false);
}

// The system list reads the SQL text first and empties the SQL editor too; the custom list fills
// the name bar first.
void TReportDesignForm::listRowChosen(ClientDataSet& list, bool systemList) {
    // Save and Clear are hidden on every new choice and shown again only after a design session.
    SaveBtn->hide();
    ClearBtn->hide();
    if (!list.Active() || list.IsEmpty())
        return;
    const QString name = currentValue(list, "name");
    const auto nameBar = [&] {
        ReportNameEdit->setText(name);
        ModuleNameEdit->setText(currentValue(list, "module"));
    };
    if (!systemList)
        nameBar();
    SQLCDS.Close();
    SQLCDS.SetIndexFieldNames(QString());
    SQLCDS.SetData(
        GetDataSet(m_store, QStringLiteral("select sqltext from reporttemplate where name=:name"), {name}));
    const QString sqltext = currentValue(SQLCDS, "sqltext");
    DBMemo1->setPlainText(sqltext);
    SynEdit1->setPlainText(sqltext);
    if (systemList)
        nameBar();
    // The editors are cleared only while page 1 is showing. Since LoadReport1Click fills only
    // empty editors, page 2 then loads the new template instead of keeping the old text.
    if (Notebook->currentIndex() == 1) {
        if (systemList && !Editor->toPlainText().isEmpty())
            Editor->setProgramText(QString());
        for (LineNumberEditor* editor : {ScriptMemo, dfmmemo})
            if (!editor->toPlainText().isEmpty())
                editor->clear();
    }
    // fchanging marks the template as changed, and PageProxy4Show then removes the template
    // exchange file.
    fchanging = true;
}

// Tab 0 is the system list and tab 1 the custom list.
bool TReportDesignForm::systemTabActive() const { return PageControl1->currentIndex() == 0; }

void TReportDesignForm::PageControl1Change() {
    if (systemTabActive())
        RBDSDataChange();
    else
        CRBDSDataChange();
}

void TReportDesignForm::cxTextEdit1PropertiesChange() {
    if (m_store == DataStore::Archive)
        return;
    CRBCds.Close();
    CRBCds.SetIndexFieldNames(QString());
    // The custom list is refetched on each text change, using the pattern
    // SearchCustomReportPattern makes from the search text.
    CRBCds.SetData(
        GetDataSet(m_store, SearchCustomReportListSql(), {SearchCustomReportPattern(cxTextEdit1->text())}));
}

// The name comes from the list of the visible tab, whichever list the cursor last moved in.
QString TReportDesignForm::chosenName() { return currentValue(systemTabActive() ? RBCds : CRBCds, "name"); }

// Page "2" loads the template chosen on page "1"; coming back from the run page (Prior, no marks, a
// failing script) keeps the editors, the marks, the name bar and the layout the user is working on.
void TReportDesignForm::PageProxy3Show() {
    // exchange reads the flag and clears it, so going back to page 2 from page 3 does not reload.
    if (std::exchange(m_choicePending, false))
        LoadReport1Click();
    // ReportValue is rebuilt from the parameter rows on every show of page 2.
    UpdateReportValues();
}

void TReportDesignForm::LoadReport1Click() {
    for (const char* name : LoadDeletes)
        DeleteFilesByMask(ExchangeFilePath(name));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out, including exceptions.
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QString name = chosenName();
    ModuleNameEdit->setText(
        GetSqlValue(m_store, QStringLiteral("select module from reporttemplate where name=:name"), {name})
            .toString());
    IgnorePresetValueCheckbox->setChecked(
        GetSqlValue(m_store, QStringLiteral("select ignore_presetvalue from reporttemplate where name=:name"),
                    {name})
            .toString() == u"Y");
    // All report values are cleared; loadParamList refills them only when the SQL editor is empty.
    ReportValue.fill(QString());
    templateLoaded = LoadTemplateToTempFiles(m_store, name);
    QCoreApplication::processEvents();
    ReportNameEdit->setText(name);
    foldreportname = name;
    foldsqlparam.clear();
    DataModule().reportcds.SetData(
        GetDataSet(m_store, QStringLiteral("select name from reporttemplate where 1=0")));
    Report& report = m_module.ppReport;
    // Devices are reset and a new layout is started before the template path is set, so a failed
    // or skipped load leaves an empty layout rather than the previous report.
    report.resetDevices();
    report.newLayout();
    report.setTemplateFileName(ExchangeFilePath(ExchangeFile::Template));
    // Without a stored template (an empty store) the new layout is the start; there is no file.
    try {
        if (templateLoaded)
            report.loadTemplate();
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error while loading.. report from file"));
    }
    QCoreApplication::processEvents();
    SeSkinTabControl1->setCurrentIndex(0);
    // Each editor is filled only when empty, which keeps text the user is working on when page 2
    // is shown again.
    if (ScriptMemo->toPlainText().isEmpty())
        ScriptMemo->setPlainText(readIfThere(ExchangeFile::Script));
    if (dfmmemo->toPlainText().isEmpty())
        dfmmemo->setPlainText(readIfThere(ExchangeFile::ScriptForm));
    if (Editor->toPlainText().isEmpty()) {
        // The parameter list is loaded only with the SQL text, so the marks and the text they
        // point into come from the same template.
        loadParamList();
        Editor->setProgramText(readIfThere(ExchangeFile::Sql));
    }
    QCoreApplication::processEvents();
    fchanging = true;
}

void TReportDesignForm::loadParamList() {
    ParamView->clear();
    const DbValue stored =
        GetSqlValue(m_store, QStringLiteral("select sqlparam from reporttemplate where name=:name"),
                    {ReportNameEdit->text()});
    // With no stored value, the parameter view stays empty, and paramlist and foldsqlparam keep
    // what they held before.
    if (stored.isUnassigned())
        return;
    foldsqlparam = stored.toString();
    paramlist.clear();
    for (int i = 1; i <= MaxReportParams; ++i) {
        QCoreApplication::processEvents();
        // Entry i of the stored list is one parameter, and a lone blank marks an empty slot. After
        // '^' becomes ':', the entry's first three items give the name, the place and the default.
        QString entry = GetColonItem(foldsqlparam, i);
        if (entry == QLatin1String(" "))
            continue;
        entry = ReplaceAllText(entry, QStringLiteral("^"), QStringLiteral(":"));
        paramlist.append(entry);
        ParamView->addRow({GetColonItem(entry, 1), GetColonItem(entry, 2), GetColonItem(entry, 3)});
        // The default goes to ReportValue at slot number i, so a skipped slot leaves its value
        // empty.
        ReportValue[size_t(i)] = GetColonItem(entry, 3);
    }
}

void TReportDesignForm::EditorSelectionChange() {
    const QTextCursor caret = Editor->textCursor();
    // EditorPositionText gets the 0-based block number and the column within the block.
    StatusBar->setPanelText(0, EditorPositionText(caret.blockNumber(), caret.positionInBlock()));
    MarkParamBtn->setEnabled(Editor->textCursor().hasSelection());
}

int TReportDesignForm::CaretLine() const {
    // The line of the selection's start is used, so a selection made backwards gives the same
    // line.
    return Editor->document()->findBlock(Editor->textCursor().selectionStart()).blockNumber();
}

int TReportDesignForm::CaretColumn() const {
    const int start = Editor->textCursor().selectionStart();
    // The column is the selection start minus the position where its block begins.
    return start - Editor->document()->findBlock(start).position();
}

void TReportDesignForm::EditorExit() { MarkParamBtn->setEnabled(false); }

void TReportDesignForm::EditorChange() {
    try {
        // Highlighting errors are swallowed so typing goes on; the status and the modified flag
        // are updated either way.
        HighlightParameters();
    } catch (const std::exception&) {
    }
    EditorSelectionChange();
    Editor->document()->setModified(true);
}

void TReportDesignForm::dropMarks() {
    ParamView->clear();
    HighlightParameters();
}

void TReportDesignForm::MarkParamBtnClick() {
    const QTextCursor selection = Editor->textCursor();
    ReportParamRow mark;
    try {
        // MarkSelection gets the whole text, the selection bounds and the current row count. A
        // runtime_error from it is shown as a warning, and no row is added.
        mark = MarkSelection(Editor->toPlainText(), selection.selectionStart(), selection.selectionEnd(),
                             ParamView->topLevelItemCount());
    } catch (const std::runtime_error& refused) {
        MessageDlg(QString::fromUtf8(refused.what()), MsgDlgType::Warning, mbOK);
        return;
    }
    // The new row is highlighted and marks the template as changed, and ReportValue is rebuilt to
    // include it.
    ParamView->addRow({mark.caption, mark.positionAndLength, mark.defaultValue});
    HighlightParameters();
    fchanging = true;
    UpdateReportValues();
}

// The marks are drawn over the text as extra selections, so the document and its undo steps never
// change and a new highlight starts from plain text.
void TReportDesignForm::HighlightParameters() {
    QList<QTextEdit::ExtraSelection> marks;
    const QString text = Editor->toPlainText();
    int caret = -1;
    for (int i = 0; i < ParamView->topLevelItemCount(); ++i) {
        int position = 0;
        int length = 0;
        // A row whose place cannot be read gets no mark.
        if (!ReadMarkPlace(ParamView->topLevelItem(i)->text(1), position, length))
            continue;
        // EditorRangeOf turns the stored position and length into a range of the editor's text.
        const EditorRange range = EditorRangeOf(text, position, length);
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(Editor->document());
        mark.cursor.setPosition(range.start);
        mark.cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        mark.format.setForeground(Qt::blue);
        mark.format.setFontUnderline(true);
        marks.append(mark);
        // The caret ends up after the last mark drawn; it is moved only when it is somewhere else.
        caret = range.start + range.length;
    }
    Editor->setExtraSelections(marks);
    if (caret >= 0 && Editor->textCursor().position() != caret) {
        QTextCursor cursor = Editor->textCursor();
        cursor.setPosition(caret);
        Editor->setTextCursor(cursor);
    }
}

void TReportDesignForm::DeleteParam1Click() {
    // Deleting the current item removes it from the tree; with no current item nothing is deleted.
    // The remaining marks are then redrawn.
    delete ParamView->currentItem();
    HighlightParameters();
}

void TReportDesignForm::UpdateReportValues() {
    // Slot 0 stays empty; row i goes to slot i + 1, for at most MaxReportParams rows.
    ReportValue.fill(QString());
    const int rows = std::min(ParamView->topLevelItemCount(), MaxReportParams);
    for (int i = 0; i < rows; ++i)
        ReportValue[size_t(i + 1)] = rowText(ParamView->topLevelItem(i), 2);
}

void TReportDesignForm::PageProxy4Show() {
    QCoreApplication::processEvents();
    // With no parameter rows, the user is told and sent back to page 2; m_choicePending is already
    // false there, so nothing is reloaded.
    if (ParamView->topLevelItemCount() == 0) {
        ShowMessage(QStringLiteral("You must assign parameter !"));
        PageManager1->ShowPage(2);
        return;
    }
    QStringList defaults;
    for (int i = 0; i < ParamView->topLevelItemCount(); ++i)
        defaults.append(ParamView->topLevelItem(i)->text(2));
    // WriteParamFile gets the default values in row order.
    WriteParamFile(defaults);
    // Panel9 with the design and save buttons stays hidden while the script runs and the data are
    // fetched.
    Panel9->hide();
    runScriptOnRunPage();
    fetchRunData();
    Panel9->show();
    // After a change the template exchange file is removed, and the report's template path is set
    // again.
    if (fchanging)
        QFile::remove(ExchangeFilePath(ExchangeFile::Template));
    m_module.ppReport.setTemplateFileName(ExchangeFilePath(ExchangeFile::Template));
}

// A failing script is shown and sends the wizard back to page "2"; the data are fetched all the same.
void TReportDesignForm::runScriptOnRunPage() {
    // ScriptRunsOnRunPage decides from the script text whether it runs here.
    if (!ScriptRunsOnRunPage(ScriptMemo->toPlainText()))
        return;
    try {
        ToolButton1Click();
    } catch (const std::exception& error) {
        ShowMessage(QString::fromUtf8(error.what()));
        PageManager1->ShowPage(2);
    }
}

// Runs each preamble statement through the dataset's data request and returns the data statement.
QString TReportDesignForm::runPreamble(ClientDataSet& requester) {
    // The editor text is converted to CRLF line ends before splitting. Each preamble statement is
    // sent as "EXEC " plus the trimmed statement, so " x " becomes "EXEC x".
    const SqlTextParts parts = SplitReportSql(ToCrLfText(Editor->toPlainText()));
    for (const QString& statement : parts.preamble)
        requester.DataRequest(QStringLiteral("EXEC ") + statement.trimmed());
    return parts.dataStatement;
}

void TReportDesignForm::fetchRunData() {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    GCDS.Close();
    // The preamble runs through GCDS, which then opens on the data statement.
    const QString data = runPreamble(GCDS);
    GCDS.SetData(GetDataSet(m_store, data));
    QList<GridColumn> columns;
    for (const FieldDef& field : GCDS.FieldDefinitions())
        columns.append(textColumn(field.name, field.name, field.name, 100));
    dxDBGrid2->SetColumns(columns);
    QCoreApplication::processEvents();
}

void TReportDesignForm::DesignBtnClick() {
    const QString data = runPreamble(FRBCDS);
    m_module.ReportCDS.Close();
    // The designer's data come from the module's ReportCDS, filled by the same SQL with the
    // preamble run through FRBCDS.
    m_module.ReportCDS.SetData(GetDataSet(m_store, data));
    dxDBGrid2->hide();
    QCoreApplication::processEvents();
    m_module.ppReport.output().allowPrintToFile = true;
    {
        ReportDesignerWindow ppDesigner(m_module.ppReport, this);
        ppDesigner.setWindowTitle(QStringLiteral("Rodiro ReportBuilder"));
        ppDesigner.setGeometry(100, 50, 600, 800);
        ppDesigner.setWindowState(Qt::WindowMaximized);
        // The link datasets are handed to the run scope only while the designer is open.
        const ReportRunScope scope(m_module.LinkDataSets());
        ExecModal(ppDesigner);
    }
    dxDBGrid2->show();
    // Save and Clear are shown only after a design session.
    SaveBtn->show();
    ClearBtn->show();
}

// Gathers everything the store operations need into one value: the name bar, each parameter row's
// three columns, the three editors' texts, the checkbox and the names and state kept from the last
// load.
ReportDesignValues TReportDesignForm::DesignValues() const {
    ReportDesignValues values;
    values.name = ReportNameEdit->text();
    values.module = ModuleNameEdit->text();
    values.db = DBPickEdit->currentText();
    for (int i = 0; i < ParamView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ParamView->topLevelItem(i);
        values.params.append({row->text(0), row->text(1), row->text(2)});
    }
    values.sqlText = Editor->toPlainText();
    values.script = ScriptMemo->toPlainText();
    values.scriptDfm = dfmmemo->toPlainText();
    values.ignorePresets = IgnorePresetValueCheckbox->isChecked();
    values.foldreportname = foldreportname;
    values.foldsqlparam = foldsqlparam;
    values.templateLoaded = templateLoaded;
    return values;
}

// Each click passes a fresh snapshot of the form; Clear needs none.
void TReportDesignForm::SaveBtnClick() { m_storeOperations.SaveBtnClick(DesignValues()); }
void TReportDesignForm::ClearBtnClick() { m_storeOperations.ClearBtnClick(); }
void TReportDesignForm::DeleteReport1Click() { m_storeOperations.DeleteReport1Click(DesignValues()); }
void TReportDesignForm::AHMOfficeButton1Click() { m_storeOperations.AHMOfficeButton1Click(DesignValues()); }
void TReportDesignForm::SeSkinButton1Click() { m_storeOperations.SeSkinButton1Click(DesignValues()); }
void TReportDesignForm::SeSkinButton2Click() { m_storeOperations.SeSkinButton2Click(DesignValues()); }

DbValue TReportDesignForm::DataSetProvider1DataRequest(Provider&, const DbValue& request) {
    // The answer is written into SourceCDS, and lastFetch is passed along; the return value is
    // always empty.
    AnswerDesignerDataRequest(m_store, SourceCDS, request.toString(), lastFetch);
    return {};
}

// With a form text the unit runs as a modal form from the exchange files, else as a program.
void TReportDesignForm::ToolButton1Click() {
    // Form text that is blank after trimming makes the script run as a program instead of as a
    // form.
    if (!dfmmemo->toPlainText().trimmed().isEmpty()) {
        for (const auto& [name, editor] :
             {std::pair{ExchangeFile::Script, ScriptMemo}, std::pair{ExchangeFile::ScriptForm, dfmmemo}}) {
            const QString path = ExchangeFilePath(name);
            // Both editors' texts are written to their exchange files before the form runs from
            // the script file's name.
            WriteFileAtomically(path, ExchangeTextBytes(editor->toPlainText(), path));
        }
        m_scriptHost->JvInterFM.runFormModal(QString::fromLatin1(ExchangeFile::Script), this);
        return;
    }
    m_scriptHost->JvInter.setSource(ScriptMemo->toPlainText());
    m_scriptHost->JvInter.run();
}

void TReportDesignForm::ToolButton3Click() {
    // Only Yes appends the sample lines, joined by newlines, after the existing script.
    if (MessageDlg(QStringLiteral("Load template ?"), MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    ScriptMemo->appendPlainText(HelloWorldScriptLines().join(u'\n'));
}

void TReportDesignForm::ToolButton5Click() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    ScriptMemo->setFont(font);
}

void TReportDesignForm::ToolButton6Click() {
    QFont font(QStringLiteral("Fixedsys"));
    font.setStyleHint(QFont::TypeWriter);
    ScriptMemo->setFont(font);
}

void TReportDesignForm::ToolButton8Click() {
    QFileDialog PasOpenDialog(this);
    PasOpenDialog.setObjectName(QStringLiteral("PasOpenDialog"));
    PasOpenDialog.setOption(QFileDialog::DontUseNativeDialog);
    PasOpenDialog.setNameFilter(QStringLiteral("pas (*.pas)"));
    PasOpenDialog.setDefaultSuffix(QStringLiteral("pas"));
    PasOpenDialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling, or accepting with no file, leaves both editors as they were.
    if (ExecModal(PasOpenDialog) != QDialog::Accepted || PasOpenDialog.selectedFiles().isEmpty())
        return;
    const QString fileName = PasOpenDialog.selectedFiles().first();
    ScriptMemo->setPlainText(ReadExchangeText(fileName));
    // The form file name replaces the last three characters, so "unit.pas" gives "unit.dfm".
    dfmmemo->setPlainText(ReadExchangeText(fileName.left(fileName.size() - 3) + QStringLiteral("dfm")));
}

// Answers a refused change of the store's apply: Skip goes on with the next change, Abort stops.
int TReportDesignForm::DesignCDSReconcileError(const QString& message) {
    const int answer = MessageDlg(QStringLiteral("บันทึกรายการแม่แบบรายงานไม่สำเร็จ เลือก Ignore เพื่อข้ามรายการนี้ "
                                                 "หรือ Abort เพื่อหยุด\n") +
                                      message,
                                  MsgDlgType::Error, mbIgnore | mbAbort);
    // Any answer other than Abort counts as Ignore.
    return answer == mrAbort ? mrAbort : mrIgnore;
}

// The engine's pipelines read their fields from the dataset and keep no field list to free.
void TReportDesignForm::ppDBPipelineClose() {}

void TReportDesignForm::ScriptQueryBeforeOpen() {
    // Double quotes become single quotes, and the query keeps its parameter values.
    ScriptQuery.SetSqlKeepingValues(
        ReplaceAllText(ScriptQuery.Sql(), QStringLiteral("\""), QStringLiteral("'")));
}

void TReportDesignForm::ZMySqlQuery1BeforeOpen() {
    // The SQL is rewritten for the protocol of DSDBConnection, whatever the form's store.
    ZMySqlQuery1.SetSqlKeepingValues(RewriteSqlForDialect(
        ZMySqlQuery1.Sql(), DataModule().DSDBConnection->Protocol, DialectQuery::MySqlQuery));
}

void TReportDesignForm::ZQuery1BeforeOpen() {
    ZQuery1.SetSqlKeepingValues(
        RewriteSqlForDialect(ZQuery1.Sql(), DataModule().DSDBConnection->Protocol, DialectQuery::ZQuery));
}

void TReportDesignForm::OraQuery1BeforeOpen() {}
void TReportDesignForm::MSQuery1BeforeOpen() {}

std::unique_ptr<QDialog> CreateReportDesignForm(DataStore store, QWidget* parent) {
    // ReportDataModuleOf(store) gives the global pointer that the scope sets to a new module. The
    // scope is held by a shared_ptr so the lambda below can keep it alive.
    auto module = std::make_shared<ReportDataModuleScope>(ReportDataModuleOf(store));
    auto form = std::make_unique<TReportDesignForm>(store, **module, parent);
    // The connection, and with it the module, goes when the form has freed its parts.
    QObject::connect(form.get(), &QObject::destroyed, [module] {});
    return form;
}
