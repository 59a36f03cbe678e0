#pragma once
// The printed request form: one print request with its documents and their patients, laid out by
// the program's own template and shown in the report engine's preview.
#include "platform/db/client_dataset.h"
#include "platform/report/report.h"

class QWidget;

// The template, a resource of the program.
ReportTemplate PrintRequestLayout();
// The request's row with each of its documents and the document's patient (outer joins), the
// patient's name as ptname; the request's id is the parameter.
QString PrintRequestFormSql();

class PrintRequestForm {
public:
    // Loads the rows of the request, each numbered in row_no; none for an unknown id.
    explicit PrintRequestForm(const QString& requestId);
    PrintRequestForm(const PrintRequestForm&) = delete;
    PrintRequestForm& operator=(const PrintRequestForm&) = delete;

    bool IsEmpty() const { return m_rows.IsEmpty(); }
    ClientDataSet& rows() { return m_rows; }
    // The report over the rows, printing to the screen preview until its output is changed.
    Report& report() { return m_report; }

private:
    ClientDataSet m_rows{nullptr, QStringLiteral("report_cds")};
    Report m_report;
};

// Loads the form of the request and, when it has a row, shows it in the preview.
void ShowPrintRequestForm(const QString& requestId, QWidget* parent);
