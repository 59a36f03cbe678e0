// Renders a 10,000-row report whose detail code calls GetThaiAge and FormatThaiDate on every row,
// and the same report with those two texts read as plain fields, in one run: first with TZ unset (the
// local time zone read from /etc/localtime, as on most desktops), then with TZ set. Each time is the
// best of eleven rounds in which the two reports take turns; prints both times and the median of the
// rounds' ratios.
// "--count fields" or "--count functions" renders that report once, to be counted in instructions, after
// a first render of the plain report that loads the fonts, as the first round of the timed run does:
//   valgrind --tool=callgrind --toggle-collect='*countedRender*' bench_report_functions --count functions
#include "bench_columns.h"
#include "core/thai_text.h"
#include "platform/db/client_dataset.h"
#include "platform/report/report_generator.h"
#include "platform/report/report_script_runner.h"
#include "reports/myRapFuncs.h"
#include "reports/report_function_texts.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string_view>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kRounds = 11;

// Each report reads two fields a row, so that the two differ by the function calls alone.
const char* const kWithFunctions = R"(procedure DetailBeforePrint;
var
  visitDay: TDateTime;
begin
  visitDay := DBPipeline['visit'];
  Age.Caption := GetThaiAge(DBPipeline['birth'], visitDay);
  Visit.Caption := FormatThaiDate('dd/mm/yyyy', visitDay);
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

// Nanoseconds.
qint64 render(const ReportTemplate& report, ClientDataSet& data, qsizetype& pages) {
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), data);
    ReportScriptRunner runner;
    QElapsedTimer timer;
    timer.start();
    pages = GenerateReport(report, pipelines, &runner).pages.size();
    return timer.nsecsElapsed();
}

// The render that callgrind counts, by this name.
[[gnu::noinline]] void countedRender(const ReportTemplate& report, ClientDataSet& data) {
    qsizetype pages = 0;
    render(report, data, pages);
}

struct Times {
    qint64 fieldsNs = std::numeric_limits<qint64>::max();
    qint64 functionsNs = std::numeric_limits<qint64>::max();
    double ratio = 0; // the median of the rounds' ratios
    qsizetype fieldPages = 0;
    qsizetype functionPages = 0;
};

// Each round renders the two reports one after the other, in turn first, so that a round's ratio is
// taken at one speed of the machine.
Times measure(ClientDataSet& data) {
    Times best;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        qint64 fields = 0;
        qint64 functions = 0;
        if (round % 2 == 0) {
            fields = render(layout(kWithFields), data, best.fieldPages);
            functions = render(layout(kWithFunctions), data, best.functionPages);
        } else {
            functions = render(layout(kWithFunctions), data, best.functionPages);
            fields = render(layout(kWithFields), data, best.fieldPages);
        }
        best.fieldsNs = std::min(best.fieldsNs, fields);
        best.functionsNs = std::min(best.functionsNs, functions);
        ratios.push_back(double(functions) / double(std::max<qint64>(fields, 1)));
    }
    std::nth_element(ratios.begin(), ratios.begin() + kRounds / 2, ratios.end());
    best.ratio = ratios[kRounds / 2];
    return best;
}

void print(const char* zone, const Times& t) {
    std::printf("%s: pages %lld / %lld, plain fields %.1f ms, GetThaiAge and FormatThaiDate %.1f ms (best "
                "of %d), ratio %.2f (median of the rounds; target: within 1.2)\n",
                zone, static_cast<long long>(t.fieldPages), static_cast<long long>(t.functionPages),
                double(t.fieldsNs) / 1e6, double(t.functionsNs) / 1e6, kRounds, t.ratio);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray zone = qEnvironmentVariableIsEmpty("TZ") ? QByteArray("Asia/Bangkok") : qgetenv("TZ");
    QApplication app(argc, argv);
    RegisterMyRapFuncs();
    ClientDataSet data;
    data.SetData(rows());
    if (argc == 3 && std::string_view(argv[1]) == "--count") {
        const std::string_view side(argv[2]);
        if (side != "fields" && side != "functions") {
            std::fprintf(stderr, "usage: bench_report_functions [--count fields|functions]\n");
            return 2;
        }
        qsizetype pages = 0;
        render(layout(kWithFields), data, pages);
        countedRender(layout(side == "fields" ? kWithFields : kWithFunctions), data);
        return 0;
    }
    std::printf("rows: %d\n", kRows);
    unsetenv("TZ");
    tzset();
    print("TZ unset", measure(data));
    setenv("TZ", zone.constData(), 1);
    tzset();
    print(("TZ=" + zone).constData(), measure(data));
    return 0;
}
