#pragma once
// Small layouts and row sources shared by the report tests.
#include "platform/db/client_dataset.h"
#include "platform/report/report_document.h"
#include "platform/report/report_pipeline.h"
#include "platform/report/report_template.h"

#include "tests/support/qstring_print.h"

#include <QByteArray>

ReportComponent MakeText(ComponentType type, const QString& name, int left, int top, int width, int height);
ReportComponent MakeDBText(const QString& name, const QString& field, int left, int top, int width,
                           int height);
// A small PNG.
// A sub-report "Items" over link pipeline 3 whose detail band "ItemDetail" prints the field as "Item".
ReportComponent LinkItemsSubReport(const QString& field, int left, int top, int width);
QByteArray SamplePng();
FieldDef Column(const QString& name, FieldType type = FieldType::String);
// Rows "id" (1..count), "name" ("Name <id>"), "note" (Thai text).
DataPacket NumberedRows(int count);
// Text rows of one column.
DataPacket TextRows(const QString& field, const QStringList& values);
// Text primitives of a component, over every page: (page index, primitive).
QList<std::pair<int, ReportPrimitive>> TextsOf(const ReportDocument& document, const QString& component);
QString ThaiSentence();
