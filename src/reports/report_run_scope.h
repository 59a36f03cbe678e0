#pragma once
// The report that is running, as the report functions see it: a print, or a designer window showing
// a report, enters a scope with its data module's ten link datasets for as long as it runs or is
// open. Scopes nest; the innermost one is the running report's.
#include "platform/report/report_pipeline.h"

#include <array>

class ClientDataSet;

class ReportRunScope {
public:
    using LinkDataSets = std::array<ClientDataSet*, LinkPipelineCount>;

    // DBPipeLineLinkCDS1 ... 10 of the module, in order; none may be nullptr.
    explicit ReportRunScope(const LinkDataSets& links);
    ~ReportRunScope();
    ReportRunScope(const ReportRunScope&) = delete;
    ReportRunScope& operator=(const ReportRunScope&) = delete;

    // DBPipeLineLinkCDS n, 1 to 10.
    ClientDataSet& LinkDataSet(int n) const;

    // nullptr outside every scope.
    static ReportRunScope* Innermost();

private:
    LinkDataSets m_links;
};
