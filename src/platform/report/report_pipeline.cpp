#include "platform/report/report_pipeline.h"

MemoryRowSource::MemoryRowSource(QStringList fields, QList<QVariantList> rows) {
    setData(std::move(fields), std::move(rows));
}

void MemoryRowSource::setData(QStringList fields, QList<QVariantList> rows) {
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    m_row = 0;
}

QVariant MemoryRowSource::fieldValue(const QString& field) const {
    if (eof())
        return {};
    for (qsizetype column = 0; column < m_fields.size(); ++column)
        if (m_fields[column].compare(field, Qt::CaseInsensitive) == 0)
            return m_rows[m_row].value(column);
    return {};
}

void MemoryRowSource::next() {
    if (!eof())
        ++m_row;
}

QString MainPipelineName() {
    return QStringLiteral("DBPipeline");
}

QString LinkPipelineName(int n) {
    return QStringLiteral("DBPipeLineLink%1").arg(n);
}

QStringList StandardPipelineNames() {
    QStringList names{MainPipelineName()};
    for (int n = 1; n <= LinkPipelineCount; ++n)
        names << LinkPipelineName(n);
    return names;
}

void ReportPipelines::bind(const QString& userName, ReportRowSource* source) {
    for (auto& entry : m_entries)
        if (entry.userName.compare(userName, Qt::CaseInsensitive) == 0) {
            entry.source = source;
            return;
        }
    m_entries.append({userName, source});
}

ReportRowSource* ReportPipelines::find(const QString& userName) const {
    for (const auto& entry : m_entries)
        if (entry.userName.compare(userName, Qt::CaseInsensitive) == 0)
            return entry.source;
    return nullptr;
}

QStringList ReportPipelines::names() const {
    QStringList names;
    for (const auto& entry : m_entries)
        names << entry.userName;
    return names;
}
