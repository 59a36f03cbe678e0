#include "report_fixtures.h"

#include <QBuffer>
#include <QImage>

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
    ReportComponent c = MakeText(ComponentType::DBText, name, left, top, width, height);
    c.pipeline = MainPipelineName();
    c.field = field;
    return c;
}

QByteArray SamplePng() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString ThaiSentence() {
    return QStringLiteral("ผู้ป่วยมารับการตรวจที่โรงพยาบาลเมื่อวันจันทร์");
}

MemoryRowSource NumberedRows(int count) {
    QList<QVariantList> rows;
    for (int id = 1; id <= count; ++id)
        rows.append({id, QStringLiteral("Name %1").arg(id), ThaiSentence()});
    return MemoryRowSource({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("note")}, rows);
}

QList<std::pair<int, ReportPrimitive>> TextsOf(const ReportDocument& document, const QString& component) {
    QList<std::pair<int, ReportPrimitive>> found;
    for (int page = 0; page < document.pages.size(); ++page)
        for (const auto& p : document.pages[page].primitives)
            if (p.kind == PrimitiveKind::Text && p.component == component)
                found.append({page, p});
    return found;
}
