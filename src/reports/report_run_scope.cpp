/*
 * Keeps a stack of open report run scopes. Each scope checks that none of its link datasets is
 * null, pushes itself on construction and removes itself on destruction, and Innermost returns the
 * last one pushed.
 */
#include "reports/report_run_scope.h"

#include "platform/report/report_error.h"

#include <QList>

namespace {

QList<ReportRunScope*>& openScopes() {
    static QList<ReportRunScope*> scopes;
    return scopes;
}

} // namespace

ReportRunScope::ReportRunScope(const LinkDataSets& links) : m_links(links) {
    for (ClientDataSet* link : m_links)
        if (!link)
            throw ReportError(QStringLiteral("A report run scope needs all ten link datasets"));
    openScopes().append(this);
}

// removeOne takes the scope out wherever it stands.
ReportRunScope::~ReportRunScope() { openScopes().removeOne(this); }

ClientDataSet& ReportRunScope::LinkDataSet(int n) const {
    if (n < 1 || n > LinkPipelineCount)
        throw ReportError(QStringLiteral("No link dataset %1").arg(n));
    // n counts from 1, so LinkDataSet(1) is the first link.
    return *m_links[size_t(n - 1)];
}

ReportRunScope* ReportRunScope::Innermost() { return openScopes().isEmpty() ? nullptr : openScopes().last(); }
