// Renders a 10,000-row report whose detail code calls GetThaiAge and FormatThaiDate on every row,
// and the same report with those two texts read as plain fields, in one run; prints both times and
// their ratio.
#include "bench_columns.h"
#include "core/thai_text.h"
#include "platform/db/client_dataset.h"
#include "platform/report/report_generator.h"
#include "platform/report/report_script_runner.h"
#include "reports/myRapFuncs.h"
#include "reports/report_function_texts.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kRows = 10000;

const char* const kWithFunctions = R"(procedure DetailBeforePrint;
begin
  Age.Caption := GetThaiAge(DBPipeline['birth'], DBPipeline['visit']);
  Visit.Caption := FormatThaiDate('dd/mm/yyyy', DBPipeline['visit']);
end;
)";

const char* const kWithFields = R"(procedure DetailBeforePrint;
begin
  Age.Caption := DBPipeline['age'];
  Visit.Caption := DBPipeline['visit_text'];
end;
)";

ReportComponent label(const char* name, int left) {
    ReportComponent c;
    c.type = ComponentType::Label;
    c.name = QString::fromLatin1(name);
    c.left = left;
    c.top = 500;
    c.width = 50000;
    c.height = 4000;
    return c;
}

ReportTemplate layout(const char* code) {
    ReportTemplate layout = NewReportLayout();
    layout.code = QString::fromUtf8(code);
    layout.bands[1].height = 5000;
    layout.bands[1].components = {label("Age", 0), label("Visit", 60000)};
    return layout;
}

DataPacket rows() {
    DataPacket packet;
    packet.fields = {BenchColumn("birth", FieldType::Date), BenchColumn("visit", FieldType::Date),
                     BenchColumn("age", FieldType::String), BenchColumn("visit_text", FieldType::String)};
    for (int n = 0; n < kRows; ++n) {
        const QDate birth = QDate(1950, 1, 1).addDays(n * 3);
        const QDate visit = QDate(2024, 1, 1).addDays(n % 365);
        packet.rows.push_back({birth, visit, ThaiAgeText(birth, visit),
                               FormatThaiDate(QStringLiteral("dd/mm/yyyy"), QDateTime(visit, QTime(0, 0)))});
    }
    return packet;
}

qint64 render(const ReportTemplate& report, ClientDataSet& data, qsizetype& pages) {
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), data);
    ReportScriptRunner runner;
    QElapsedTimer timer;
    timer.start();
    pages = GenerateReport(report, pipelines, &runner).pages.size();
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterMyRapFuncs();
    ClientDataSet data;
    data.SetData(rows());
    qsizetype fieldPages = 0;
    qsizetype functionPages = 0;
    const qint64 fieldsMs = render(layout(kWithFields), data, fieldPages);
    const qint64 functionsMs = render(layout(kWithFunctions), data, functionPages);
    std::printf(
        "rows: %d\npages: %lld / %lld\nplain fields: %lld ms\nGetThaiAge and FormatThaiDate: %lld ms\n"
        "ratio: %.2f (target: within 1.5)\n",
        kRows, static_cast<long long>(fieldPages), static_cast<long long>(functionPages),
        static_cast<long long>(fieldsMs), static_cast<long long>(functionsMs),
        fieldsMs > 0 ? double(functionsMs) / double(fieldsMs) : 0.0);
    return 0;
}
