/*
 * Builds the printed form of one request. The constructor loads the request's rows, numbers them
 * with WithRowNumbers, sets the template from the program's resource and binds the rows to the
 * report's main pipeline. ShowPrintRequestForm prints only when a row came back.
 */
#include "admin/print_request_form.h"

#include "admin/row_numbers.h"
#include "core/data_routines.h"
#include "platform/report/report_template_file.h"

ReportTemplate PrintRequestLayout() {
    return LoadReportTemplateFile(QStringLiteral(":/templates/user_request_print.json"));
}

QString PrintRequestFormSql() {
    return QStringLiteral(
        "select r.*, d.*, p.pname, p.fname, p.lname,"
        " concat(coalesce(p.pname, ''), coalesce(p.fname, ''), ' ', coalesce(p.lname, '')) as ptname"
        " from zev_user_request_print r"
        " left outer join zev_user_request_print_detail d on d.user_request_print_id = "
        "r.user_request_print_id"
        " left outer join zev_patient p on p.hn = d.hn"
        " where r.user_request_print_id = :id order by d.user_request_print_detail_id");
}

PrintRequestForm::PrintRequestForm(const QString& requestId) {
    // The request id fills the query's only parameter, :id. An unknown id gives no rows, so
    // IsEmpty is true.
    m_rows.SetData(WithRowNumbers(ArchiveGetDataSet(PrintRequestFormSql(), {requestId})));
    m_report.setLayout(PrintRequestLayout());
    m_report.pipelines().bind(MainPipelineName(), m_rows);
}

void ShowPrintRequestForm(const QString& requestId, QWidget* parent) {
    PrintRequestForm form(requestId);
    if (!form.IsEmpty())
        form.report().print(parent);
}
