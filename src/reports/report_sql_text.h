#pragma once
// A report template's SQL text with its values: preamble lines and the data statement, every value
// placed so that it never changes what a statement does. The text is lines joined by CR LF, and
// parameter positions count each line break as two characters.
#include "platform/db/db_value.h"
#include "reports/report_param_list.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// A statement with its ":name" parameters and their values, in order.
struct BoundStatement {
    QString sql;
    QList<DbValue> params;
};

// The statements of one print: each preamble line (trimmed, ";" included) in line order, then the
// data statement, the text with those lines replaced by three blanks.
struct ReportStatements {
    std::vector<BoundStatement> preamble;
    BoundStatement query;
};

// A value that does not fit where its parameter stands; the message names the caption.
class ReportValueRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text with every line break (CR LF, LF or CR) as CR LF.
QString ToCrLfText(const QString& text);

// Preamble lines are found on the stored text. Each value is classed where its parameter stands on
// the text as the server reads it after NormalizeSqlQuotes: inside a quoted literal, the literal
// becomes a bound parameter holding its text with the value in place; outside literals a number,
// a comma list of numbers (placed as text), one quoted literal (bound) or, where the marked text is
// itself a comma list of quoted literals, such a list (each text bound); inside an identifier
// letters, digits and "_" only. Outside literals an empty value keeps the stored text. values[k]
// belongs to entries[k]. Throws ReportValueRefused.
ReportStatements BindReportValues(const QString& sqlText, const QList<ReportParamEntry>& entries,
                                  const QStringList& values);

// The preamble statements and the data statement of a text without values.
struct SqlTextParts {
    QStringList preamble;
    QString dataStatement;
};
SqlTextParts SplitReportSql(const QString& sqlText);
