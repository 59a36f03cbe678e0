/*
 * Builds the report module. Its report has the main pipeline bound to ReportCDS and
 * LinkPipelineCount link pipelines, each bound to a client dataset created here. Output defaults
 * to the screen, with a print dialog and printing to a file allowed. ReportDataModuleScope creates
 * a module, points a caller's global at it, and on destruction restores the earlier pointer before
 * the module is freed.
 */
#include "reports/RBuilderDMU.h"

#include "platform/os/special_folders.h"

TRBuilderDM* RBuilderDM = nullptr;
TRBuilderDM_other* RBuilderDM_other = nullptr;

namespace {
constexpr int DocumentsFolder = 5;
}

TRBuilderDM::TRBuilderDM(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("RBuilderDM"));
    ppReport.pipelines().bind(MainPipelineName(), ReportCDS);
    for (int n = 1; n <= LinkPipelineCount; ++n) {
        // n runs from 1 to LinkPipelineCount and is used in the dataset and pipeline names; the
        // arrays are indexed by n - 1.
        auto& link = DBPipeLineLinkCDS[size_t(n - 1)];
        link = std::make_unique<ClientDataSet>(nullptr, QStringLiteral("DBPipeLineLinkCDS%1").arg(n));
        // The data source points at a dataset owned through the unique_ptr in the same module, so
        // it stays valid as long as the module does.
        DBPipeLineLinkDS[size_t(n - 1)].DataSet = link.get();
        ppReport.pipelines().bind(LinkPipelineName(n), *link);
    }
    ReportOutputSettings& output = ppReport.output();
    output.deviceType = ReportDeviceType::Screen;
    output.allowPrintToFile = true;
    output.showPrintDialog = true;
    output.documentName = QStringLiteral("Report");
    // The default output file is Report.pdf in the folder GetSpecialFolder returns for
    // DocumentsFolder.
    output.textFileName = GetSpecialFolder(DocumentsFolder) + QStringLiteral("/Report.pdf");
}

TRBuilderDM::~TRBuilderDM() = default;

ReportRunScope::LinkDataSets TRBuilderDM::LinkDataSets() {
    ReportRunScope::LinkDataSets links{};
    for (int n = 1; n <= LinkPipelineCount; ++n)
        links[size_t(n - 1)] = &LinkDataSet(n);
    return links;
}

void TRBuilderDM::ppDesignerClose() { ppReport.saveTemplate(); }

ReportDataModuleScope::ReportDataModuleScope(TRBuilderDM*& global)
    : m_global(global), m_previous(global), m_module(std::make_unique<TRBuilderDM>()) {
    // The global changes only after the module has been built, so a throwing constructor leaves it
    // as it was.
    m_global = m_module.get();
}

// The global is set back first; the module is freed afterwards, when the members are destroyed.
ReportDataModuleScope::~ReportDataModuleScope() { m_global = m_previous; }
