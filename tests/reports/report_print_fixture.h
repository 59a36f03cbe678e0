#pragma once
// A hospital database with both template tables, ipt and patient, the script host and the reports'
// registration installed; templates are added with a layout of this program.
#include "core/script_host.h"
#include "platform/report/report_template.h"
#include "tests/core/core_fixture.h"

#include <QDateTime>

#include <memory>

struct StoredTemplate {
    QString name;
    QString sqltext;
    QString sqlparam;
    ReportTemplate layout;
    QString script{};
    QString scriptDfm{};
    QString ignorePresets = QStringLiteral("N");
    QString module = QStringLiteral("zev");
};

class ReportPrintDbTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void AddTemplate(const StoredTemplate& stored) const;
    // Admissions 670000001 ... of ward "01", one a row.
    void AddAdmissions(int count) const;

    QDateTime dateselect1;
    QDateTime dateselect2;
    std::unique_ptr<ScriptHost> host;
};

// The text pdftotext reads from the PDF, in drawing order ("-raw").
QString PdfText(const QString& pdf);
// A list layout: the field "an" of the main pipeline in a detail band of the given height.
ReportTemplate AnListLayout(int detailHeight = 13229);
// The reporttemplate and reporttemplate_history tables, on InnoDB or MyISAM.
void CreateTemplateTables(Connection& connection, const QString& engine = QStringLiteral("InnoDB"),
                          bool keyOnName = true);
