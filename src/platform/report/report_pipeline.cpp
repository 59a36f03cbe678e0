/*
 * Adapts client datasets to the report's row cursor and keeps the named pipelines a report looks
 * up. ClientDataSetRowSource checks that the dataset is active before moving, reading or counting,
 * so a closed dataset reads as no values, end of data and zero records. ReportPipelines owns one
 * source per user name and matches names without regard to case.
 */
#include "platform/report/report_pipeline.h"

#include "platform/db/client_dataset.h"

QStringList ClientDataSetRowSource::fieldNames() const {
    QStringList names;
    for (const FieldDef& field : m_dataSet.FieldDefinitions())
        names << field.name;
    return names;
}

// Gives no value for a closed or empty dataset, and an invalid QVariant for a field FindField does
// not find.
QVariant ClientDataSetRowSource::fieldValue(const QString& field) const {
    if (!m_dataSet.Active() || m_dataSet.IsEmpty())
        return {};
    const auto found = m_dataSet.FindField(field);
    return found ? found->Value().toVariant() : QVariant();
}

void ClientDataSetRowSource::first() {
    if (m_dataSet.Active())
        m_dataSet.First();
}

void ClientDataSetRowSource::next() {
    if (m_dataSet.Active())
        m_dataSet.Next();
}

bool ClientDataSetRowSource::eof() const { return !m_dataSet.Active() || m_dataSet.Eof(); }

int ClientDataSetRowSource::recordCount() const { return m_dataSet.Active() ? m_dataSet.RecordCount() : 0; }

QString MainPipelineName() { return QStringLiteral("DBPipeline"); }

// LinkPipelineName(3) gives "DBPipeLineLink3"; n is not checked against LinkPipelineCount.
QString LinkPipelineName(int n) { return QStringLiteral("DBPipeLineLink%1").arg(n); }

QStringList StandardPipelineNames() {
    QStringList names{MainPipelineName()};
    for (int n = 1; n <= LinkPipelineCount; ++n)
        names << LinkPipelineName(n);
    return names;
}

// Rebinding a name replaces and destroys its old source but keeps the entry's first spelling and
// position. A pointer find returned earlier for that name no longer points to a live source.
void ReportPipelines::bind(const QString& userName, ClientDataSet& dataSet) {
    auto source = std::make_unique<ClientDataSetRowSource>(dataSet);
    for (auto& entry : m_entries)
        if (entry.userName.compare(userName, Qt::CaseInsensitive) == 0) {
            entry.source = std::move(source);
            return;
        }
    m_entries.push_back({userName, std::move(source)});
}

// Returns the first match in binding order, or nullptr when no name matches.
ReportRowSource* ReportPipelines::find(const QString& userName) const {
    // Equal texts spare the slower comparison without regard to case.
    for (const auto& entry : m_entries)
        if (entry.userName == userName || entry.userName.compare(userName, Qt::CaseInsensitive) == 0)
            return entry.source.get();
    return nullptr;
}

QStringList ReportPipelines::names() const {
    QStringList names;
    for (const auto& entry : m_entries)
        names << entry.userName;
    return names;
}
