#pragma once
// The report data module: one report of the engine with its main pipeline over ReportCDS and the
// ten link pipelines over DBPipeLineLinkCDS1 ... 10 that report code refills. The archive store's
// twin is the same module (TRBuilderDM_other). Settings of the report with no notion in the engine
// (RTF, spreadsheet, archive file, e-mail, PDF encryption) are not kept.
#include "core/zev_dsdmu.h"
#include "platform/report/report.h"
#include "reports/report_run_scope.h"

#include <QObject>

#include <array>
#include <memory>

class TRBuilderDM : public QObject {
    Q_OBJECT
public:
    explicit TRBuilderDM(QObject* owner = nullptr);
    ~TRBuilderDM() override;

    Report ppReport;
    ClientDataSet ReportCDS{nullptr, QStringLiteral("ReportCDS")};
    DataSource ReportDS{&ReportCDS};
    std::array<std::unique_ptr<ClientDataSet>, LinkPipelineCount> DBPipeLineLinkCDS;
    std::array<DataSource, LinkPipelineCount> DBPipeLineLinkDS;

    // DBPipeLineLinkCDS n, 1 to 10.
    ClientDataSet& LinkDataSet(int n) { return *DBPipeLineLinkCDS.at(size_t(n - 1)); }
    ReportRunScope::LinkDataSets LinkDataSets();

    // Saves the layout to the report's template file.
    void ppDesignerClose();
};

using TRBuilderDM_other = TRBuilderDM;

// The instances while a designer or a print uses them; their makers set and clear them.
extern TRBuilderDM* RBuilderDM;
extern TRBuilderDM_other* RBuilderDM_other;

// Makes a module into the global for the scope, freeing it and giving the global back the module it
// held before (a print run from a designer's script leaves the designer's module in place) on every path.
class ReportDataModuleScope {
public:
    explicit ReportDataModuleScope(TRBuilderDM*& global);
    ~ReportDataModuleScope();
    ReportDataModuleScope(const ReportDataModuleScope&) = delete;
    ReportDataModuleScope& operator=(const ReportDataModuleScope&) = delete;
    TRBuilderDM& operator*() const { return *m_module; }
    TRBuilderDM* operator->() const { return m_module.get(); }

private:
    TRBuilderDM*& m_global;
    TRBuilderDM* m_previous;
    std::unique_ptr<TRBuilderDM> m_module;
};
