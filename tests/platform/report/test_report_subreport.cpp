/*
 * Checks that a sub-report inside the detail band prints rows from link pipeline 3 and moves the
 * bands and pages to make room for them. Positions are compared as exact integers: the body starts
 * at the top margin plus the page header height, and each order's band grows by the item rows its
 * sub-report prints.
 */
#include "platform/report/report_generator.h"
#include "report_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Top margin 6350 plus the page header height 13229 of a new layout, so the first detail band
// starts at 19579.
constexpr int kBodyTop = 6350 + 13229;

// Each order row prints its items from DBPipeLineLink3 through a sub-report.
ReportTemplate OrderLayout(int subTop) {
    ReportTemplate layout = NewReportLayout();
    auto& detail = layout.bands[1];
    detail.height = 10000;
    detail.components.push_back(MakeDBText(QStringLiteral("Order"), QStringLiteral("id"), 0, 0, 20000, 5000));
    // The sub-report sits 5000 in from the left and subTop below the top of the detail band,
    // 150000 wide, showing the item field.
    const ReportComponent sub = LinkItemsSubReport(QStringLiteral("item"), 5000, subTop, 150000);
    detail.components.push_back(sub);
    return layout;
}

} // namespace

TEST(ReportSubReport, PrintsNothingUntilItsLinkPipelineIsFilled) {
    ClientDataSet orders;
    orders.SetData(NumberedRows(3));
    // Every link pipeline gets its own data set, all empty at first, so only the one the
    // sub-report names can add rows.
    ClientDataSet links[LinkPipelineCount];
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), orders);
    for (int n = 1; n <= LinkPipelineCount; ++n)
        pipelines.bind(LinkPipelineName(n), links[n - 1]);
    const ReportTemplate layout = OrderLayout(6000);

    const ReportDocument empty = GenerateReport(layout, pipelines);
    EXPECT_TRUE(TextsOf(empty, QStringLiteral("Item")).isEmpty());
    const auto emptyOrders = TextsOf(empty, QStringLiteral("Order"));
    ASSERT_EQ(emptyOrders.size(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(emptyOrders[row].second.rect.top, kBodyTop + row * 10000);

    // Only the third link data set is filled, the one the sub-report reads, so each order prints
    // both items.
    links[2].SetData(TextRows(QStringLiteral("item"), {QStringLiteral("ยา"), QStringLiteral("เข็ม")}));
    const ReportDocument filled = GenerateReport(layout, pipelines);
    const auto filledOrders = TextsOf(filled, QStringLiteral("Order"));
    const auto filledItems = TextsOf(filled, QStringLiteral("Item"));
    ASSERT_EQ(filledOrders.size(), 3);
    ASSERT_EQ(filledItems.size(), 6);
    // Rows start at the sub-report's place; the band ends below them: 6000 + 2 x 4000.
    for (int row = 0; row < 3; ++row) {
        const int top = kBodyTop + row * 14000;
        EXPECT_EQ(filledOrders[row].second.rect.top, top);
        EXPECT_EQ(filledItems[2 * row].second.rect,
                  (UmRect{6350 + 5000, top + 6000, 40000, filledItems[0].second.rect.height}));
        EXPECT_EQ(filledItems[2 * row].second.text, QStringLiteral("ยา"));
        EXPECT_EQ(filledItems[2 * row + 1].second.rect.top, top + 10000);
        EXPECT_EQ(filledItems[2 * row + 1].second.text, QStringLiteral("เข็ม"));
    }
}

TEST(ReportSubReport, RowsFlowOntoTheNextPage) {
    ClientDataSet orders;
    orders.SetData(NumberedRows(1));
    QStringList many;
    for (int n = 1; n <= 80; ++n)
        many.append(QString::number(n));
    ClientDataSet items;
    items.SetData(TextRows(QStringLiteral("item"), many));
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), orders);
    pipelines.bind(LinkPipelineName(3), items);

    const ReportDocument document = GenerateReport(OrderLayout(2000), pipelines);
    const auto printed = TextsOf(document, QStringLiteral("Item"));
    ASSERT_EQ(printed.size(), 80);
    // The bottom of the body is the page height less the bottom margin and the footer band: 296863
    // − 6350 − 13229 = 277284.
    const int bodyBottom = 296863 - 6350 - 13229;
    // Items start 2000 below the band top and each is 4000 high, so (277284 − 19579 − 2000) / 4000
    // gives 63 whole rows on the first page and the other 17 go to the second.
    const int perFirstPage = (bodyBottom - kBodyTop - 2000) / 4000;
    EXPECT_EQ(document.pages.size(), 2);
    for (int n = 0; n < 80; ++n) {
        EXPECT_EQ(printed[n].second.text, QString::number(n + 1));
        EXPECT_EQ(printed[n].first, n < perFirstPage ? 0 : 1) << n;
        EXPECT_LE(printed[n].second.rect.top + 4000, bodyBottom);
    }
    // The first item carried to page two starts at the body top, not at the sub-report's offset.
    EXPECT_EQ(printed[perFirstPage].second.rect.top, kBodyTop);
}
