/*
 * Tests feeding detail bands from ClientDataSet rows through named report pipelines. One test
 * checks how integer, text, date, BCD, date-time and null fields are printed and that the pipeline
 * walks the whole dataset on its own. The other registers a report function that fills a link
 * pipeline's dataset and checks that it takes effect only when the report code is run through a
 * ReportScriptRunner.
 */
#include "platform/report/report_functions.h"
#include "platform/report/report_generator.h"
#include "platform/report/report_script_runner.h"
#include "report_fixtures.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

DataPacket Visits() {
    DataPacket packet;
    packet.fields = {Column(QStringLiteral("hn"), FieldType::Integer), Column(QStringLiteral("name")),
                     Column(QStringLiteral("visit"), FieldType::Date),
                     Column(QStringLiteral("fee"), FieldType::BCD),
                     Column(QStringLiteral("seen"), FieldType::DateTime)};
    // The second row has nulls in every field but hn and seen, and its seen value falls at
    // midnight.
    packet.rows = {
        {7, QStringLiteral("สมชาย ใจดี"), QDate(2024, 3, 5), QStringLiteral("12.50"),
         QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))},
        {8, DbValue::Null(), DbValue::Null(), DbValue::Null(), QDateTime(QDate(2024, 3, 6), QTime(0, 0))}};
    return packet;
}

ReportTemplate VisitLayout() {
    ReportTemplate layout = NewReportLayout();
    auto& detail = layout.bands[1];
    int left = 0;
    // Five 30000 wide fields, each 32000 to the right of the previous one.
    for (const char* field : {"hn", "name", "visit", "fee", "seen"}) {
        detail.components.push_back(
            MakeDBText(QString::fromLatin1(field), QString::fromLatin1(field), left, 0, 30000, 5000));
        left += 32000;
    }
    return layout;
}

} // namespace

TEST(ReportPipeline, DetailPrintsTheFieldsOfAClientDataSet) {
    ClientDataSet visits;
    visits.SetData(Visits());
    // The cursor is moved to the last row before generating, yet both rows still print, so
    // generation does not start from the current row.
    visits.Last();
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), visits);

    const ReportDocument document = GenerateReport(VisitLayout(), pipelines);

    const struct {
        const char* field;
        const char* first;
        const char* second;
    } expected[] = {
        {"hn", "7", "8"},          {"name", "สมชาย ใจดี", nullptr},           {"visit", "5/3/2024", nullptr},
        {"fee", "12.50", nullptr}, {"seen", "5/3/2024 9:07:03", "6/3/2024"},
    };
    for (const auto& e : expected) {
        const auto printed = TextsOf(document, QString::fromLatin1(e.field));
        ASSERT_EQ(printed.size(), e.second ? 2 : 1) << e.field;
        EXPECT_EQ(printed[0].second.text, QString::fromUtf8(e.first));
        if (e.second) {
            EXPECT_EQ(printed[1].second.text, QString::fromUtf8(e.second));
        }
    }
    // The pipeline walked the dataset itself.
    EXPECT_TRUE(visits.Eof());
    // The only pipeline bound is found as dbpipeline, with the dataset's field names in column
    // order.
    EXPECT_EQ(pipelines.find(QStringLiteral("dbpipeline"))->fieldNames(),
              (QStringList{"hn", "name", "visit", "fee", "seen"}));
}

TEST(ReportPipeline, ReportCodeFillsALinkPipelineThroughAReportFunction) {
    ClientDataSet orders;
    orders.SetData(NumberedRows(2));
    ClientDataSet link3;
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), orders);
    pipelines.bind(LinkPipelineName(3), link3);
    ReportFunctionRegistry functions;
    // The handler splits its string argument at commas into rows of an item field in link3, and
    // sets values[1], the function's result, to an empty string.
    functions.registerFunction(QStringLiteral("ChangeDBPipeLineLink3SQL"), ReportFunctionCategory::String,
                               QStringLiteral("function ChangeDBPipeLineLink3SQL(sql:string): string;"),
                               [&](ReportFunctionParams& values) {
                                   link3.SetData(
                                       TextRows(QStringLiteral("item"), values[0].toString().split(u',')));
                                   values[1] = QString();
                               });
    ReportTemplate layout = NewReportLayout();
    layout.code =
        QStringLiteral("procedure ReportBeforePrint; begin ChangeDBPipeLineLink3SQL('ยา,เข็ม') end;");
    const ReportComponent sub = LinkItemsSubReport(QStringLiteral("item"), 0, 0, 100000);
    layout.bands[1].components.push_back(sub);

    // Without a script runner the report code never runs, so link3 stays empty and no Item text is
    // printed.
    EXPECT_TRUE(TextsOf(GenerateReport(layout, pipelines), QStringLiteral("Item")).isEmpty());
    ReportScriptRunner runner;
    const auto items = TextsOf(GenerateReport(layout, pipelines, &runner, functions), QStringLiteral("Item"));
    // Each of the two order rows prints the subreport with both items, which gives 2 x 2 = 4 Item
    // texts.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].second.text, QStringLiteral("ยา"));
    EXPECT_EQ(items[3].second.text, QStringLiteral("เข็ม"));
}
