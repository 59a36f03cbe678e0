/*
 * Builders shared by the report tests. They make components placed in layout units, a small PNG,
 * and in-memory data packets for ClientDataSet to load. TextsOf then gathers what a generated
 * document printed for one component, page by page. Every builder returns a plain value, so a test
 * can change fields after the call.
 */
#include "report_fixtures.h"

#include <QBuffer>
#include <QImage>

// Only type, name and box are set; the rest keeps ReportComponent's defaults, so this serves for
// labels, expressions and sub-reports too.
ReportComponent MakeText(ComponentType type, const QString& name, int left, int top, int width, int height) {
    ReportComponent c;
    c.type = type;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

ReportComponent MakeDBText(const QString& name, const QString& field, int left, int top, int width,
                           int height) {
    // Binds the text to the main pipeline, so data bound under MainPipelineName is what it prints.
    ReportComponent c = MakeText(ComponentType::DBText, name, left, top, width, height);
    c.pipeline = MainPipelineName();
    c.field = field;
    return c;
}

// Renders a solid 8x6 image to PNG bytes in memory. A test compares these bytes with what a layout
// embeds, so each call must give the same bytes.
QByteArray SamplePng() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString ThaiSentence() { return QStringLiteral("ผู้ป่วยมารับการตรวจที่โรงพยาบาลเมื่อวันจันทร์"); }

FieldDef Column(const QString& name, FieldType type) {
    FieldDef def;
    def.name = name;
    def.type = type;
    return def;
}

// Row n holds n, "Name n" and the Thai sentence, in field order; a count of 0 gives the fields
// with no rows.
DataPacket NumberedRows(int count) {
    DataPacket packet;
    packet.fields = {Column(QStringLiteral("id"), FieldType::Integer), Column(QStringLiteral("name")),
                     Column(QStringLiteral("note"))};
    for (int id = 1; id <= count; ++id)
        packet.rows.push_back({id, QStringLiteral("Name %1").arg(id), ThaiSentence()});
    return packet;
}

DataPacket TextRows(const QString& field, const QStringList& values) {
    DataPacket packet;
    packet.fields = {Column(field)};
    for (const QString& value : values)
        packet.rows.push_back({value});
    return packet;
}

// Pages are scanned in order and primitives in page order, keeping text primitives of the named
// component. A component printed once per row yields one pair per row.
QList<std::pair<int, ReportPrimitive>> TextsOf(const ReportDocument& document, const QString& component) {
    QList<std::pair<int, ReportPrimitive>> found;
    for (int page = 0; page < document.pages.size(); ++page)
        for (const auto& p : document.pages[page].primitives)
            if (p.kind == PrimitiveKind::Text && p.component == component)
                found.append({page, p});
    return found;
}

// The sub-report and its item text both read link pipeline 3. The text's pipeline is set again
// because MakeDBText binds to the main pipeline.
ReportComponent LinkItemsSubReport(const QString& field, int left, int top, int width) {
    ReportComponent sub = MakeText(ComponentType::SubReport, QStringLiteral("Items"), left, top, width, 4000);
    sub.pipeline = LinkPipelineName(3);
    ReportBand itemBand{BandKind::Detail, QStringLiteral("ItemDetail"), 4000, true, {}};
    itemBand.components.push_back(MakeDBText(QStringLiteral("Item"), field, 0, 0, 40000, 4000));
    itemBand.components.back().pipeline = LinkPipelineName(3);
    sub.bands.push_back(itemBand);
    return sub;
}
