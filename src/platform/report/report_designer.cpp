/*
 * Hosts the report designer for one Report. It has a toolbar, a tab with the canvas in a scroll
 * area and a tab with the layout's code, plus the property panel beside them. A canvas selection
 * change retargets the panel, a panel edit redraws the canvas, and each keystroke in the code tab
 * writes into the layout's code. The add actions arm the canvas for the next click. The image
 * action first reads and checks a picture file into m_pendingImage, and componentAdded moves those
 * bytes into the new image component.
 */
#include "platform/report/report_designer.h"

#include "platform/report/report.h"
#include "platform/report/report_design_canvas.h"
#include "platform/report/report_design_properties.h"
#include "platform/report/report_error.h"
#include "platform/report/report_page_setup.h"
#include "platform/report/report_template_file.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct AddAction {
    const char* name;
    const char* caption;
    ComponentType type;
};

constexpr AddAction kAddActions[] = {
    {"AddLabelAction", "Label", ComponentType::Label},
    {"AddDBTextAction", "DB Text", ComponentType::DBText},
    {"AddMemoAction", "Memo", ComponentType::Memo},
    {"AddVariableAction", "Variable", ComponentType::Expression},
    {"AddSystemVariableAction", "System Variable", ComponentType::SystemVariable},
    {"AddLineAction", "Line", ComponentType::Line},
    {"AddShapeAction", "Shape", ComponentType::Shape},
    {"AddSubReportAction", "Sub-report", ComponentType::SubReport},
};

// Both letter cases are listed so the filter also matches on case-sensitive file systems.
const QString kTemplateFilter = QStringLiteral("Report template (*.rtm *.RTM);;All files (*)");

} // namespace

// Syncs the panel with the canvas's selection right after construction.
ReportDesignerWindow::ReportDesignerWindow(Report& report, QWidget* parent)
    : QDialog(parent), m_report(report) {
    setupUi();
    selectionChanged();
}

// Each call appends to the toolbar, so the call order in setupUi is the toolbar order.
QAction* ReportDesignerWindow::action(const QString& name, const QString& caption) {
    QAction* made = m_toolBar->addAction(caption);
    made->setObjectName(name);
    return made;
}

void ReportDesignerWindow::setupUi() {
    setObjectName(QStringLiteral("ReportDesignerWindow"));
    setWindowTitle(QStringLiteral("ReportBuilder"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 750);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("DesignerToolBar"));
    // Wraps a member handler so it runs through GuardHandler. The image action uses the same
    // wrapper, and its handler can throw ReportError.
    const auto guarded = [this](void (ReportDesignerWindow::*handler)()) {
        return [this, handler] { GuardHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(action(QStringLiteral("OpenTemplateAction"), QStringLiteral("Open")), &QAction::triggered, this,
            guarded(&ReportDesignerWindow::OpenTemplateActionClick));
    connect(action(QStringLiteral("SaveTemplateAction"), QStringLiteral("Save")), &QAction::triggered, this,
            guarded(&ReportDesignerWindow::SaveTemplateActionClick));
    connect(action(QStringLiteral("PageSetupAction"), QStringLiteral("Page Setup")), &QAction::triggered,
            this, guarded(&ReportDesignerWindow::PageSetupActionClick));
    connect(action(QStringLiteral("PreviewAction"), QStringLiteral("Preview")), &QAction::triggered, this,
            guarded(&ReportDesignerWindow::PreviewActionClick));
    m_toolBar->addSeparator();
    // Must exist before addComponentActions and the Delete connection, which connects to m_canvas
    // directly.
    m_canvas = new ReportDesignCanvas(m_report.layout(), this);
    addComponentActions();
    connect(action(QStringLiteral("DeleteComponentAction"), QStringLiteral("Delete")), &QAction::triggered,
            m_canvas, &ReportDesignCanvas::deleteSelected);

    m_canvasScroll = new QScrollArea(this);
    m_canvasScroll->setObjectName(QStringLiteral("CanvasScroll"));
    m_canvasScroll->setWidget(m_canvas);
    m_code = new QPlainTextEdit(this);
    m_code->setObjectName(QStringLiteral("ReportCodeEdit"));
    m_code->setPlainText(m_report.layout().code);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("DesignerTabs"));
    tabs->addTab(m_canvasScroll, QStringLiteral("Design"));
    tabs->addTab(m_code, QStringLiteral("Code"));
    // The standard names come first, then the report's own pipelines. A name that matches an
    // existing one ignoring case is skipped, so "Orders" and "ORDERS" are not both listed.
    QStringList pipelines = StandardPipelineNames();
    for (const QString& name : m_report.pipelines().names())
        if (!pipelines.contains(name, Qt::CaseInsensitive))
            pipelines << name;
    // Looks the pipeline up at call time, so the list matches the report's current sources. An
    // unknown name gives an empty list.
    m_properties = new ReportPropertyPanel(pipelines, [this](const QString& pipeline) {
        const ReportRowSource* source = m_report.pipelines().find(pipeline);
        return source ? source->fieldNames() : QStringList();
    });
    auto* propertiesScroll = new QScrollArea(this);
    propertiesScroll->setWidget(m_properties);
    propertiesScroll->setWidgetResizable(true);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(propertiesScroll);
    // Extra width goes to the Design/Code tabs rather than the property panel.
    splitter->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolBar);
    layout->addWidget(splitter, 1);

    // Writes on every change. reloadLayout blocks this signal while it replaces the text.
    connect(m_code, &QPlainTextEdit::textChanged, this,
            [this] { m_report.layout().code = m_code->toPlainText(); });
    connect(m_canvas, &ReportDesignCanvas::selectionChanged, this, [this] { selectionChanged(); });
    connect(m_canvas, &ReportDesignCanvas::componentAdded, this, [this] { componentAdded(); });
    connect(m_properties, &ReportPropertyPanel::changed, m_canvas, &ReportDesignCanvas::refresh);
}

// Each action captures its own type by value. Image is connected separately because a file must be
// chosen before the canvas is armed.
void ReportDesignerWindow::addComponentActions() {
    for (const auto& add : kAddActions) {
        const ComponentType type = add.type;
        connect(action(QString::fromLatin1(add.name), QString::fromLatin1(add.caption)), &QAction::triggered,
                this, [this, type] { m_canvas->armComponent(type); });
    }
    connect(action(QStringLiteral("AddImageAction"), QStringLiteral("Image")), &QAction::triggered, this,
            [this] { GuardHandler([this] { AddImageActionClick(); }); });
}

// The blocker stops the code handler from writing the loaded text back into the layout. The
// selection is cleared before the canvas rebuilds from the new layout.
void ReportDesignerWindow::reloadLayout() {
    const QSignalBlocker block(m_code);
    m_code->setPlainText(m_report.layout().code);
    m_canvas->select(-1, -1);
    m_canvas->layoutChanged();
}

void ReportDesignerWindow::selectionChanged() {
    m_properties->setTarget(m_canvas->selectedComponent(), m_canvas->selectedBand());
}

// Only an image component takes the pending bytes. Clearing them stops a later image from reusing
// the same picture. Other types leave the pending bytes in place.
void ReportDesignerWindow::componentAdded() {
    ReportComponent* added = m_canvas->selectedComponent();
    if (added && added->type == ComponentType::Image) {
        added->imageData = m_pendingImage;
        m_pendingImage.clear();
        m_canvas->update();
    }
}

// Starts in the current template's folder. Returns nullopt when the dialog is cancelled or nothing
// is selected.
std::optional<QString> ReportDesignerWindow::chooseFile(const QString& name, const QString& filter,
                                                        bool save) {
    QFileDialog dialog(this, QString(), QFileInfo(m_report.templateFileName()).path(), filter);
    dialog.setObjectName(name);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

// Replaces the whole layout and remembers the file, so Save writes back to it.
void ReportDesignerWindow::OpenTemplateActionClick() {
    const auto file = chooseFile(QStringLiteral("OpenTemplateDialog"), kTemplateFilter, false);
    if (!file)
        return;
    m_report.setLayout(LoadReportTemplateFile(*file));
    m_report.setTemplateFileName(*file);
    reloadLayout();
}

// Asks for a file only when the report has none yet, and a cancel aborts the save. Later saves go
// to the same file without asking.
void ReportDesignerWindow::SaveTemplateActionClick() {
    if (m_report.templateFileName().isEmpty()) {
        const auto file = chooseFile(QStringLiteral("SaveTemplateDialog"), kTemplateFilter, true);
        if (!file)
            return;
        m_report.setTemplateFileName(*file);
    }
    m_report.saveTemplate();
}

// The page is written back only on accept, and then the canvas rebuilds from the layout.
void ReportDesignerWindow::PageSetupActionClick() {
    ReportPageSetupDialog dialog(m_report.layout().page, this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    m_report.layout().page = dialog.page();
    m_canvas->layoutChanged();
}

// Generates from the layout as it is now, and panel edits are already written into it.
void ReportDesignerWindow::PreviewActionClick() {
    ShowReportPreview(m_report.generate(), m_report.output().allowPrintToFile, this);
}

// Reads the whole file and throws ReportError if it cannot be opened or QImage cannot decode it.
// Only then are the raw bytes kept and the canvas armed. They are attached in componentAdded when
// the user clicks a band.
void ReportDesignerWindow::AddImageActionClick() {
    const auto file =
        chooseFile(QStringLiteral("OpenPictureDialog"),
                   QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)"), false);
    if (!file)
        return;
    QFile picture(*file);
    if (!picture.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot open file \"%1\". %2").arg(*file, picture.errorString()));
    const QByteArray bytes = picture.readAll();
    if (QImage::fromData(bytes).isNull())
        throw ReportError(QStringLiteral("\"%1\" is not a picture").arg(*file));
    m_pendingImage = bytes;
    m_canvas->armComponent(ComponentType::Image);
}
