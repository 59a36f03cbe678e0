#pragma once
// Pipelines: the report reads its rows through a row source known by a user name. Every pipeline
// of the program reads a client dataset (ReportCDS, DBPipeLineLinkCDS1 ... 10) through
// ClientDataSetRowSource.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class ClientDataSet;

// A cursor over rows of named fields. Field names compare without regard to case.
class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;
    virtual QStringList fieldNames() const = 0;
    // The field's value in the current row; an invalid QVariant when the field is unknown, there is
    // no row, or the value is Null.
    virtual QVariant fieldValue(const QString& field) const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;
};

// The rows of a client dataset (none while it is closed), moving its cursor. Values come as
// qlonglong, double, QString (decimals as their exact text), QByteArray, QDate, QTime, QDateTime or
// bool. At the end the last record's values still read, as a summary band shows them.
class ClientDataSetRowSource : public ReportRowSource {
public:
    explicit ClientDataSetRowSource(ClientDataSet& dataSet) : m_dataSet(dataSet) {}
    QStringList fieldNames() const override;
    QVariant fieldValue(const QString& field) const override;
    void first() override;
    void next() override;
    bool eof() const override;
    int recordCount() const override;

private:
    ClientDataSet& m_dataSet;
};

// "DBPipeline", the main pipeline of the report data module.
QString MainPipelineName();
// "DBPipeLineLink1" ... "DBPipeLineLink10".
QString LinkPipelineName(int n);
inline constexpr int LinkPipelineCount = 10;
// The main pipeline's name, then the ten link pipelines'.
QStringList StandardPipelineNames();

// The pipelines a report can reach, by user name (compared without regard to case). The datasets
// belong to the caller and must outlive the pipelines.
class ReportPipelines {
public:
    // Binding a name again replaces its dataset.
    void bind(const QString& userName, ClientDataSet& dataSet);
    ReportRowSource* find(const QString& userName) const;
    QStringList names() const;

private:
    struct Entry {
        QString userName;
        std::unique_ptr<ClientDataSetRowSource> source;
    };
    std::vector<Entry> m_entries;
};
