/*
 * A modal list of the archive's report templates of module "zev". From it a user prints the
 * selected template or, when the designer screen is registered, an administrator opens the archive
 * designer. FormShow fills the dataset on each show the application makes, and the grid moves the
 * dataset cursor to its current row. cxButton1Click removes earlier exchange files and prints the
 * name under that cursor. After the designer closes, the list is read again.
 */
#include "reports/zev_custom_report_u.h"

#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "core/screen_placement.h"
#include "core/zev_dsdmu_helpers.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal_screens.h"
#include "reports/report_exchange_files.h"
#include "reports/report_print_routines.h"

#include <QFile>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The files an earlier print or the designer may have left behind.
void deleteExchangeFiles() {
    // QFile::remove on an absent file only returns false, so files that were never written cause
    // no error.
    for (const char* name : {ExchangeFile::Params, ExchangeFile::Template, ExchangeFile::Sql,
                             ExchangeFile::ScriptForm, ExchangeFile::Script})
        QFile::remove(ExchangeFilePath(name));
}

GridColumn tableViewColumn(const char* field, int width) {
    return MakeGridColumn(QStringLiteral("cxGrid1DBTableView1") + QLatin1String(field), QLatin1String(field),
                          QLatin1String(field), width);
}

} // namespace

Tzev_custom_report_f::Tzev_custom_report_f(QWidget* parent) : TModalForm(parent) { setupUi(); }

void Tzev_custom_report_f::setupUi() {
    setObjectName(QStringLiteral("zev_custom_report_f"));
    setWindowTitle(QStringLiteral("zev_custom_report_f"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    resize(547, 451);
    JvNavPanelHeader1 = NewLabel("JvNavPanelHeader1", QStringLiteral("Print Report"), this);
    JvNavPanelHeader1->setStyleSheet(
        QStringLiteral("color: white; font-family: Arial; font-weight: bold; background: #33518c"));
    cxPageControl1 = WithName(new QTabWidget(this), "cxPageControl1");
    cxTabSheet1 = Named<QWidget>("cxTabSheet1", cxPageControl1);
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("รายงานเอกสารทั่วไป"));
    setupGrid();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvNavPanelHeader1);
    layout->addWidget(cxPageControl1, 1);
    layout->addWidget(setupButtonPanel());
}

void Tzev_custom_report_f::setupGrid() {
    cxGrid1 = new DataGrid(cxTabSheet1, QStringLiteral("cxGrid1"));
    cxGrid1->SetDataSet(&reporttemplate_cds);
    cxGrid1->SetColumns(
        {tableViewColumn("name", 346), tableViewColumn("module", 51), tableViewColumn("last_update", 64)});
    cxGrid1->SetFooterCountColumn(0);
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->View()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Keeps the dataset cursor on the grid's current row, which is the row cxButton1Click prints;
    // an invalid index, as with no current row, leaves the cursor where it is.
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    reporttemplate_cds.MoveTo(current.row());
            });
    auto* layout = new QVBoxLayout(cxTabSheet1);
    layout->addWidget(cxGrid1);
}

QWidget* Tzev_custom_report_f::setupButtonPanel() {
    Panel1 = Named<QWidget>("Panel1", this);
    Panel1->setFixedHeight(51);
    cxButton1 = NewButton("cxButton1", QStringLiteral("พิมพ์รายงาน"), Panel1);
    cxButton3 = NewButton("cxButton3", QStringLiteral("ออกแบบรายงาน"), Panel1);
    // Checked once, while the form is built: a designer registered later does not enable the
    // button.
    cxButton3->setEnabled(IsScreenRegistered(ScreenName::ArchiveReportDesigner));
    cxButton2 = NewButton("cxButton2", QStringLiteral("ยกเลิก"), Panel1);
    auto* layout = new QHBoxLayout(Panel1);
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton3);
    layout->addStretch(1);
    layout->addWidget(cxButton2);
    connect(cxButton1, &QPushButton::clicked, this, Guarded([this] { cxButton1Click(); }));
    connect(cxButton3, &QPushButton::clicked, this, Guarded([this] { cxButton3Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    return Panel1;
}

void Tzev_custom_report_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and neither centre the form nor reload the list.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Tzev_custom_report_f::FormShow() {
    // Closed first so that each show replaces the rows with a fresh read.
    reporttemplate_cds.Close();
    reporttemplate_cds.SetData(ArchiveGetDataSet(
        QStringLiteral("select name,module from reporttemplate where module=\"zev\" order by name")));
}

void Tzev_custom_report_f::cxButton1Click() {
    // Nothing happens before FormShow has filled the dataset or when the archive holds no "zev"
    // templates.
    if (!reporttemplate_cds.Active() || reporttemplate_cds.IsEmpty())
        return;
    const QString name = reporttemplate_cds.FieldByName(QStringLiteral("name")).AsString();
    deleteExchangeFiles();
    PrintReportByName(name);
}

// The list is fetched again when the designer closes, also when an error passes.
void Tzev_custom_report_f::cxButton3Click() {
    if (!RequireAdministrator())
        return;
    try {
        OpenScreen(ScreenName::ArchiveReportDesigner, this);
    } catch (...) {
        // The reload runs guarded so that an error of its own is handled there and the designer's
        // exception is the one rethrown.
        GuardHandler([this] { FormShow(); });
        throw;
    }
    FormShow();
}

void Tzev_custom_report_f::cxButton2Click() { CloseWith(mrCancel); }
