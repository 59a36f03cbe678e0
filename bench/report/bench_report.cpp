// Renders a report of 1,000 rows (about 30 pages) to PDF and prints the time of each stage.
#include "bench_columns.h"
#include "platform/db/client_dataset.h"
#include "platform/report/report_devices.h"
#include "platform/report/report_generator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Every component made here sits in the main pipeline at top 1000 and height 5000 layout units;
// callers choose its type, name, left edge and width.
ReportComponent text(ComponentType type, const QString& name, int left, int width) {
    ReportComponent c;
    c.type = type;
    c.name = name;
    c.left = left;
    c.top = 1000;
    c.width = width;
    c.height = 5000;
    c.pipeline = MainPipelineName();
    return c;
}

// Band indexes 0, 1 and 2 are used directly, so NewReportLayout must provide at least three bands:
// title, detail and page-count footer.
ReportTemplate listLayout() {
    ReportTemplate layout = NewReportLayout();
    ReportComponent title = text(ComponentType::Label, QStringLiteral("Title"), 0, 120000);
    title.text = QStringLiteral("รายชื่อผู้ป่วยใน");
    title.font.pointSize = 14;
    layout.bands[0].components.push_back(title);
    // This reference is filled at the assignment below, which replaces whatever components the
    // detail band had.
    auto& detail = layout.bands[1].components;
    layout.bands[1].height = 8000;
    auto id = text(ComponentType::DBText, QStringLiteral("Id"), 0, 15000);
    id.field = QStringLiteral("id");
    auto name = text(ComponentType::DBText, QStringLiteral("Name"), 17000, 60000);
    name.field = QStringLiteral("name");
    auto note = text(ComponentType::Memo, QStringLiteral("Note"), 80000, 110000);
    note.field = QStringLiteral("note");
    // With wrapping and stretch on, the long note of every fifth row can grow the detail band past
    // its 8000-unit height.
    note.wordWrap = true;
    note.stretch = true;
    detail = {id, name, note};
    auto pages = text(ComponentType::SystemVariable, QStringLiteral("Pages"), 140000, 50000);
    pages.variable = SystemVariableKind::PageNumberOfCount;
    pages.alignment = TextAlignment::Right;
    layout.bands[2].components.push_back(pages);
    return layout;
}

// Row values follow the field order id, name, note. Ids run from 1 to count, and ids 5, 10, 15 …
// get the long note.
DataPacket rows(int count) {
    DataPacket packet;
    packet.fields = {BenchColumn("id", FieldType::Integer), BenchColumn("name", FieldType::String),
                     BenchColumn("note", FieldType::String)};
    for (int id = 1; id <= count; ++id)
        packet.rows.push_back({id, QStringLiteral("นาย ทดสอบ ระบบ %1").arg(id),
                               id % 5 == 0
                                   ? QStringLiteral("ผู้ป่วยมารับการตรวจที่โรงพยาบาลเมื่อวันจันทร์และได้รับยากลับบ้าน")
                                   : QStringLiteral("ตรวจตามนัด")});
    return packet;
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when the caller chose none, so the run needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The PDF is written inside this folder, which is removed together with the file when main
    // returns.
    QTemporaryDir folder;
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("bench.pdf"));
    ClientDataSet source;
    source.SetData(rows(1000));
    ReportPipelines pipelines;
    // Binds the data under the same pipeline name that text() gives every component.
    pipelines.bind(MainPipelineName(), source);
    const ReportTemplate layout = listLayout();

    QElapsedTimer timer;
    timer.start();
    const ReportDocument document = GenerateReport(layout, pipelines);
    // layoutMs covers GenerateReport alone. The PDF stage is total minus layout, so layout 400 ms
    // and total 900 ms print pdf 500 ms.
    const qint64 layoutMs = timer.elapsed();
    WriteReportPdf(document, pdf);
    const qint64 totalMs = timer.elapsed();
    std::printf(
        "rows: 1000\npages: %lld\nlayout: %lld ms\npdf: %lld ms\ntotal: %lld ms (target: under 1000 ms)\n"
        "file: %lld bytes\n",
        static_cast<long long>(document.pages.size()), static_cast<long long>(layoutMs),
        static_cast<long long>(totalMs - layoutMs), static_cast<long long>(totalMs),
        static_cast<long long>(QFileInfo(pdf).size()));
    return 0;
}
