#pragma once
// Pipelines: the report reads its rows through a row source known by a user name. The program's
// client dataset is adapted to ReportRowSource; tests and the designer's samples use MemoryRowSource.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A cursor over rows of named fields. Field names compare without regard to case.
class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;
    virtual QStringList fieldNames() const = 0;
    // The field's value in the current row; an invalid QVariant when the field is unknown or at the end.
    virtual QVariant fieldValue(const QString& field) const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;
};

class MemoryRowSource : public ReportRowSource {
public:
    MemoryRowSource() = default;
    MemoryRowSource(QStringList fields, QList<QVariantList> rows);
    // Replaces the fields and rows and moves to the first row.
    void setData(QStringList fields, QList<QVariantList> rows);

    QStringList fieldNames() const override { return m_fields; }
    QVariant fieldValue(const QString& field) const override;
    void first() override { m_row = 0; }
    void next() override;
    bool eof() const override { return m_row >= m_rows.size(); }
    int recordCount() const override { return int(m_rows.size()); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
};

// "DBPipeline", the main pipeline of the report data module.
QString MainPipelineName();
// "DBPipeLineLink1" ... "DBPipeLineLink10".
QString LinkPipelineName(int n);
inline constexpr int LinkPipelineCount = 10;
// The main pipeline's name, then the ten link pipelines'.
QStringList StandardPipelineNames();

// The pipelines a report can reach, by user name (compared without regard to case). The sources
// belong to the caller.
class ReportPipelines {
public:
    void bind(const QString& userName, ReportRowSource* source);
    ReportRowSource* find(const QString& userName) const;
    QStringList names() const;

private:
    struct Entry {
        QString userName;
        ReportRowSource* source;
    };
    QList<Entry> m_entries;
};
