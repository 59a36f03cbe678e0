/*
 * Fills a parameter tree from one stored template and prints the report. PrepareReport reads the
 * template's sqlparam slots into the store's ReportParameters and the tree, applies preset values,
 * and asks for a date range when the first two defaults are dates. print reloads the template,
 * reads the tree's Value column back as the parameter values, writes the parameter exchange file,
 * may run the template's script, fetches the rows and opens the report engine on screen. In silent
 * mode the window stays off screen until Timer1 shows it, and closing resets the silent flag and
 * the presets.
 */
#include "reports/ReportPrintU.h"

#include "core/GetDateRangeInputU.h"
#include "core/form_parts.h"
#include "core/report_printing.h"
#include "core/screen_placement.h"
#include "core/script_host.h"
#include "platform/os/text_helpers.h"
#include "platform/ui/modal_screens.h"
#include "reports/report_exchange_files.h"
#include "reports/report_print_run.h"
#include "reports/report_template_loaders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Ten characters with "-" as the 5th and 8th, as in 2021-01-31.
bool hasDateShape(const QString& value) { return value.size() == 10 && value[4] == u'-' && value[7] == u'-'; }

} // namespace

// m_parameters is a reference to the store's ReportParameters, so what is set on it outlives this
// form.
TReportPrintForm::TReportPrintForm(DataStore store, QWidget* parent)
    : TModalForm(parent), m_store(store), m_parameters(ReportParametersOf(store)) {
    setObjectName(QStringLiteral("ReportPrintForm"));
    setupUi();
    FormCreate();
}

TReportPrintForm::~TReportPrintForm() = default;

void TReportPrintForm::setupUi() {
    setWindowTitle(QStringLiteral("Prepare to Print Report"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    resize(453, 485);
    Image1 = WithName(new QLabel(this), "Image1");
    Image1->setFixedSize(256, 256);
    ListBox1 = WithName(new QListWidget(this), "ListBox1");
    ListBox1->hide();
    PrintBtn = NewButton("PrintBtn", QStringLiteral("Print"), this);
    SqlEdit = WithName(new QPlainTextEdit(this), "SqlEdit");
    SqlEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    SqlEdit->hide();
    SeSkinButton1 = NewButton("SeSkinButton1", QStringLiteral("Close"), this);
    JvNavPanelHeader5 = NewLabel("JvNavPanelHeader5", QStringLiteral(" เตรียมการพิมพ์รายงาน"), this);
    JvNavPanelHeader5->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: #33518c"));
    ReportNameEdit = WithName(new QLineEdit(this), "ReportNameEdit");
    // Column 0 holds the editable value and column 1 the description; print reads column 0 back by
    // row position, so the row order must match ReportParamList.
    cxTreeList1 = WithName(new OneColumnEditTree(0, this), "cxTreeList1");
    cxTreeList1->setColumnCount(2);
    cxTreeList1->setHeaderLabels({QStringLiteral("Value"), QStringLiteral("Description")});
    cxTreeList1->setColumnWidth(0, 100);
    cxTreeList1->setColumnWidth(1, 300);
    cxTreeList1->setRootIsDecorated(false);
    ExcelExportCheck =
        WithName(new QCheckBox(QStringLiteral("ส่งข้อมูลออกผ่าน Excel"), this), "ExcelExportCheck");
    ExcelExportCheck->hide();
    DBGrid1 = WithName(new QTableView(this), "DBGrid1");
    DBGrid1->hide();
    // Each timeout stops the timer, so one start shows the form only once.
    Timer1 = WithName(new QTimer(this), "Timer1");
    Timer1->setInterval(200);

    auto* header = new QHBoxLayout;
    header->addWidget(JvNavPanelHeader5);
    header->addWidget(ReportNameEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintBtn);
    buttons->addWidget(SeSkinButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(Image1, 0, Qt::AlignHCenter);
    layout->addWidget(cxTreeList1, 1);
    layout->addLayout(buttons);

    connect(PrintBtn, &QPushButton::clicked, this, &TReportPrintForm::PrintBtnClick);
    connect(SeSkinButton1, &QPushButton::clicked, this, &TReportPrintForm::SeSkinButton1Click);
    connect(Timer1, &QTimer::timeout, this, &TReportPrintForm::Timer1Timer);
}

// The silent window has no caption bar or frame and stands off screen.
void TReportPrintForm::FormCreate() {
    if (m_parameters.SilentPrintMode) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        // Keeps the vertical position and moves the window past the left edge of the screen.
        move(-1000, y());
        return;
    }
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    CentreOnMainForm(*this);
}

void TReportPrintForm::FormShow() {}

void TReportPrintForm::closeEvent(QCloseEvent* event) {
    FormClose();
    TModalForm::closeEvent(event);
}

// Runs on every close, so silent mode and presets set by a caller last for one use of the form;
// the ten preset slots are refilled with empty strings, so PresetValues[i - 1] stays indexable.
void TReportPrintForm::FormClose() {
    m_parameters.SilentPrintMode = false;
    m_parameters.PresetValues = QStringList(10);
}

void TReportPrintForm::SeSkinButton1Click() { close(); }

// Showing and centring also brings a silent window back from its off-screen position.
void TReportPrintForm::Timer1Timer() {
    Timer1->stop();
    show();
    CentreOnMainForm(*this);
}

// The script source and the ten report values are cleared before the lookup, so nothing from an
// earlier report carries over.
void TReportPrintForm::PrepareReport(const QString& ReportName) {
    ScriptHost& host = PrintScriptHost();
    ReportNameEdit->setText(ReportName);
    host.JvInter.setSource(QString());
    m_parameters.ReportValues = QStringList(10);
    FetchReportTemplateRow(m_store, ReportName);
    ClientDataSet& fcds = DataModule().fcds;
    const bool found = fcds.Active() && !fcds.IsEmpty();
    bool firstTwoAreDates = false;
    if (found) {
        m_parameters.ReportParamList.clear();
        cxTreeList1->clear();
        const QString sqlparam = fcds.FieldByName(QStringLiteral("sqlparam")).AsString();
        const bool ignorePresets = fcds.FieldByName(QStringLiteral("ignore_presetvalue")).AsString() == u"Y";
        int dates = 0;
        // A slot holding a single space is skipped but still uses up its index, so PresetValues[i
        // - 1] follows the slot and not the tree row: for slots " " and "A^B^C" there is one row,
        // and its preset is PresetValues[1].
        for (int i = 1; i <= 10; ++i) {
            QString entry = GetColonItem(sqlparam, i);
            if (entry == QLatin1String(" "))
                continue;
            // Fields inside a slot are stored with "^"; once they are turned into ":",
            // GetColonItem reads field 1 as the description and field 3 as the default.
            entry = ReplaceAllText(entry, QStringLiteral("^"), QStringLiteral(":"));
            m_parameters.ReportParamList.append(entry);
            const QString defaultValue = GetColonItem(entry, 3);
            QString value = defaultValue == QLatin1String("{onlineid}") ? OnlineId : defaultValue;
            if (!ignorePresets && !m_parameters.PresetValues[i - 1].isEmpty())
                value = m_parameters.PresetValues[i - 1];
            cxTreeList1->addRow({value, GetColonItem(entry, 1)});
            // The date check uses only the defaults of slots 1 and 2, taken before any preset or
            // online id replaces them.
            if (i <= 2 && hasDateShape(defaultValue))
                ++dates;
        }
        firstTwoAreDates = dates == 2;
        const QString script = fcds.FieldByName(QStringLiteral("script")).AsString();
        if (script.contains(QLatin1String(" main")))
            host.JvInter.setSource(script);
    }
    // fcds is closed and ListBox1 refilled before the not-found throw, so both happen on both
    // paths.
    fcds.Close();
    ListBox1->clear();
    ListBox1->addItems(m_parameters.ReportParamList);
    if (!found)
        throw std::runtime_error((QStringLiteral("Report Not Found ") + ReportName).toStdString());
    if (firstTwoAreDates && !m_parameters.SilentPrintMode)
        askDates();
}

void TReportPrintForm::askDates() {
    TGetDateRangeInputForm dialog(this);
    dialog.setWindowTitle(QStringLiteral("Choose Date"));
    // Cancel, or fewer than two rows, leaves the tree as it is; the dates are written as
    // yyyy-MM-dd, the shape hasDateShape checks for.
    if (ExecModal(dialog) != mrOk || cxTreeList1->topLevelItemCount() < 2)
        return;
    const QString format = QStringLiteral("yyyy-MM-dd");
    cxTreeList1->topLevelItem(0)->setText(0, dialog.dxDateEdit1->date().toString(format));
    cxTreeList1->topLevelItem(1)->setText(0, dialog.dxDateEdit2->date().toString(format));
}

void TReportPrintForm::PreviewReport(const QString& ReportName) { PrepareReport(ReportName); }

QStringList TReportPrintForm::NodeValues() const {
    QStringList values;
    for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i)
        values.append(cxTreeList1->topLevelItem(i)->text(0));
    return values;
}

void TReportPrintForm::PrintBtnClick() {
    GuardHandler([this] { print(); });
}

void TReportPrintForm::print() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintBtn->setEnabled(false);
    // Restores the cursor and re-enables Print on every exit, including a throw and the early
    // return for Excel export.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        PrintBtn->setEnabled(true);
    });
    const ReportPrintLock lock;
    ScriptHost& host = PrintScriptHost();
    const ScriptPrintValues scriptValues(host, m_parameters);
    const QString name = ReportNameEdit->text();
    // The SQL and the script are read back from the exchange files after the template is loaded
    // again by name, and this script replaces the one PrepareReport installed.
    LoadReportTemplate(m_store, name);
    SqlEdit->setPlainText(ReadExchangeText(ExchangeFilePath(ExchangeFile::Sql)));
    host.JvInter.setSource(ReadExchangeText(ExchangeFilePath(ExchangeFile::Script)));
    QFile::remove(ExchangeFilePath(ExchangeFile::Params));
    const QStringList nodes = NodeValues();
    QStringList values;
    // The loop walks backwards and prepends, so values ends up in list order; parameter k takes
    // the value of tree row k, or empty text when the tree has fewer rows. Only indexes below ten
    // are stored in ReportValues.
    for (int k = int(m_parameters.ReportParamList.size()) - 1; k >= 0; --k) {
        const QString value = k < nodes.size() ? nodes[k] : QString();
        if (m_store == DataStore::Hospital)
            ShowMessage(value);
        if (k < 10)
            m_parameters.ReportValues[k] = value;
        values.prepend(value);
    }
    const ReportStatements statements = ReportStatementsWithValues(m_parameters.ReportParamList, values);
    WriteParamFile(values);
    // Here the script runs only when the template has no script form and its text holds " main".
    if (ReportScriptForm(m_store, name).isEmpty() && host.JvInter.source().contains(QLatin1String(" main")))
        host.JvInter.run();
    ClientDataSet& reportcds = DataModule().reportcds;
    reportcds.Close();
    reportcds.SetData(RunReportStatements(m_store, statements));
    // With Excel export checked, print stops once the rows are in reportcds and does not open the
    // report engine.
    if (ExcelExportCheck->isChecked())
        return;
    {
        const ReportDataModuleScope module(ReportDataModuleOf(m_store));
        LoadModuleReport(*module, reportcds.Data());
        const ReportRunScope scope(module->LinkDataSets());
        ReportOutputSettings& output = module->ppReport.output();
        output.deviceType = ReportDeviceType::Screen;
        output.allowPrintToFile = true;
        output.showPrintDialog = true;
        module->ppReport.print(this);
    }
    // Presets apply to one print only.
    m_parameters.PresetValues = QStringList(10);
}

bool TReportPrintForm::ParamGridSelectCell(int ACol, int) const { return ACol > 0; }

void TReportPrintForm::ParamGridSetEditText(int, int ARow, const QString& Value) {
    QStringList& list = m_parameters.ReportParamList;
    // Row ARow maps to entry ARow - 1, and rows outside the list are ignored. Fields 1 and 2 are
    // kept and the rest is replaced: "A:B:C" with Value "X" becomes "A:B:X".
    const int entry = ARow - 1;
    if (entry < 0 || entry >= list.size())
        return;
    list[entry] = GetColonItem(list[entry], 1) + u':' + GetColonItem(list[entry], 2) + u':' + Value;
    ListBox1->clear();
    ListBox1->addItems(list);
}
