/*
 * Tests how GenerateReport places bands and components on A4 pages, with positions in micrometres.
 * The cases cover a hundred rows that break across pages while some memos stretch to several
 * lines, title, summary and oversized bands, a detail band with and without a pipeline, and where
 * line, shape and image primitives land. The expected positions are computed from the constants
 * below, from ReportTextMeasure's line metrics and from the components' offsets within their
 * bands.
 */
#include "platform/report/report_generator.h"
#include "platform/report/report_text.h"
#include "report_fixtures.h"

#include <gtest/gtest.h>

namespace {

// The top margin of 6350 plus the header band height of 13229 gives 19579, where the body starts.
constexpr int kBodyTop = 6350 + 13229;
// The page height less the same margin and footer band height gives 277284; the footer text is
// expected 2000 below it.
constexpr int kBodyBottom = 296863 - 6350 - 13229;
constexpr int kMemoWidth = 30000;

// Every tenth id gets ThaiSentence as its note and the rest get empty notes, so only ten of the
// hundred rows stretch.
DataPacket RowsWithNotes(int count) {
    DataPacket packet;
    packet.fields = {Column(QStringLiteral("id"), FieldType::Integer), Column(QStringLiteral("note"))};
    for (int id = 1; id <= count; ++id)
        packet.rows.push_back({id, id % 10 == 0 ? ThaiSentence() : QString()});
    return packet;
}

// Header with a Thai label, detail with the id and a stretching memo of the note, footer "n of m".
ReportTemplate ListLayout() {
    ReportTemplate layout = NewReportLayout();
    ReportComponent title = MakeText(ComponentType::Label, QStringLiteral("Title"), 0, 0, 100000, 6000);
    title.text = QStringLiteral("รายชื่อผู้ป่วย");
    layout.bands[0].components.push_back(title);
    auto& detail = layout.bands[1];
    // The memo sits 1000 below the detail band's top and is 5000 tall, so its stretch adds the
    // rest of its text height to the band's 10000.
    detail.height = 10000;
    detail.components.push_back(MakeDBText(QStringLiteral("Id"), QStringLiteral("id"), 0, 1000, 20000, 5000));
    ReportComponent memo =
        MakeDBText(QStringLiteral("Note"), QStringLiteral("note"), 25000, 1000, kMemoWidth, 5000);
    memo.type = ComponentType::Memo;
    memo.wordWrap = true;
    memo.stretch = true;
    detail.components.push_back(memo);
    ReportComponent pages =
        MakeText(ComponentType::SystemVariable, QStringLiteral("PageOf"), 100000, 2000, 50000, 6000);
    pages.variable = SystemVariableKind::PageNumberOfCount;
    pages.alignment = TextAlignment::Right;
    layout.bands[2].components.push_back(pages);
    return layout;
}

} // namespace

TEST(ReportLayout, HundredRowsBreakPagesAndStretchMemos) {
    ClientDataSet rows;
    rows.SetData(RowsWithNotes(100));
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), rows);
    const ReportDocument document = GenerateReport(ListLayout(), pipelines);

    ReportTextMeasure measure;
    const int lineHeight = measure.lineHeight(ReportFont());
    const QStringList noteLines = measure.lines(ReportFont(), ThaiSentence(), kMemoWidth, true);
    ASSERT_GE(noteLines.size(), 2);
    ASSERT_LT(lineHeight, 5000);
    // The memo's 5000 is replaced by its lines: with 3 lines of 4000, the band becomes 10000 +
    // 12000 - 5000 = 17000.
    const int stretched = 10000 + int(noteLines.size()) * lineHeight - 5000;

    const auto ids = TextsOf(document, QStringLiteral("Id"));
    ASSERT_EQ(ids.size(), 100);
    const auto notes = TextsOf(document, QStringLiteral("Note"));
    // Empty notes print nothing; each of the ten non-empty notes prints one primitive per wrapped
    // line.
    ASSERT_EQ(notes.size(), 10 * noteLines.size());
    int previousPage = 0;
    int previousEnd = kBodyTop;
    for (int row = 0; row < 100; ++row) {
        const auto& [page, id] = ids[row];
        EXPECT_EQ(id.text, QString::number(row + 1));
        // The Id field is 1000 below its band's top, so subtracting 1000 gives the band's top.
        const int top = id.rect.top - 1000;
        const int height = (row + 1) % 10 == 0 ? stretched : 10000;
        EXPECT_LE(top + height, kBodyBottom) << "row " << row + 1;
        // On the same page a band starts where the previous one ended; a new page starts at
        // kBodyTop, and only when the row would have run past kBodyBottom.
        if (page == previousPage) {
            EXPECT_EQ(top, previousEnd) << "row " << row + 1;
        } else {
            EXPECT_EQ(page, previousPage + 1);
            EXPECT_EQ(top, kBodyTop) << "row " << row + 1;
            EXPECT_GT(previousEnd + height, kBodyBottom) << "row " << row + 1 << " would have fitted";
        }
        if ((row + 1) % 10 == 0) {
            // The note primitives come in row order, so the 30th row's note begins at index 2 x
            // noteLines.size().
            const int first = int(noteLines.size()) * ((row + 1) / 10 - 1);
            for (int line = 0; line < noteLines.size(); ++line) {
                EXPECT_EQ(notes[first + line].first, page);
                EXPECT_EQ(notes[first + line].second.rect.top, top + 1000 + line * lineHeight);
                EXPECT_EQ(notes[first + line].second.text, noteLines[line]);
            }
        }
        previousPage = page;
        previousEnd = top + height;
    }

    const int pageCount = int(document.pages.size());
    EXPECT_EQ(pageCount, previousPage + 1);
    EXPECT_GE(pageCount, 5);
    const auto titles = TextsOf(document, QStringLiteral("Title"));
    const auto footers = TextsOf(document, QStringLiteral("PageOf"));
    ASSERT_EQ(titles.size(), pageCount);
    ASSERT_EQ(footers.size(), pageCount);
    for (int page = 0; page < pageCount; ++page) {
        EXPECT_EQ(titles[page].first, page);
        // The label's height comes out as one line height rather than its 6000 design height; its
        // left and top are the page margins.
        EXPECT_EQ(titles[page].second.rect, (UmRect{6350, 6350, 100000, lineHeight}));
        EXPECT_EQ(titles[page].second.text, QStringLiteral("รายชื่อผู้ป่วย"));
        EXPECT_EQ(footers[page].first, page);
        EXPECT_EQ(footers[page].second.rect.top, kBodyBottom + 2000);
        // Each footer shows the total page count, so the total is known by the time every page's
        // footer text is set.
        EXPECT_EQ(footers[page].second.text, QStringLiteral("%1 of %2").arg(page + 1).arg(pageCount));
        EXPECT_EQ(document.pages[page].width, 210079);
        EXPECT_EQ(document.pages[page].height, 296863);
    }
}

TEST(ReportLayout, TitleSummaryAndOversizedBands) {
    ReportTemplate layout = NewReportLayout();
    layout.bands.insert(layout.bands.begin(),
                        ReportBand{BandKind::Title, QStringLiteral("Title"), 20000, true, {}});
    layout.bands[0].components.push_back(
        MakeText(ComponentType::Label, QStringLiteral("TitleText"), 0, 0, 9000, 5000));
    layout.bands[0].components.back().text = QStringLiteral("T");
    layout.bands.push_back(ReportBand{BandKind::Summary, QStringLiteral("Summary"), 100000, true, {}});
    layout.bands.back().components.push_back(
        MakeText(ComponentType::Label, QStringLiteral("Total"), 0, 0, 9000, 5000));
    layout.bands.back().components.back().text = QStringLiteral("S");
    auto& detail = *layout.findBand(BandKind::Detail);
    detail.height = 300000;
    detail.components.push_back(MakeDBText(QStringLiteral("Id"), QStringLiteral("id"), 0, 0, 9000, 5000));
    ClientDataSet rows;
    rows.SetData(NumberedRows(3));
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), rows);

    const ReportDocument document = GenerateReport(layout, pipelines);

    // Title after the first page's header; each oversized row on a page of its own; summary on a new page.
    ASSERT_EQ(document.pages.size(), 5);
    const auto title = TextsOf(document, QStringLiteral("TitleText"));
    ASSERT_EQ(title.size(), 1);
    EXPECT_EQ(title[0].first, 0);
    // The title band starts at kBodyTop, below the first page's header.
    EXPECT_EQ(title[0].second.rect.top, kBodyTop);
    const auto ids = TextsOf(document, QStringLiteral("Id"));
    ASSERT_EQ(ids.size(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(ids[row].first, row + 1);
        // Row n lands on page index n, at the top of the body.
        EXPECT_EQ(ids[row].second.rect.top, kBodyTop);
    }
    const auto total = TextsOf(document, QStringLiteral("Total"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total[0].first, 4);
}

TEST(ReportLayout, WithoutAPipelineTheDetailPrintsOnce) {
    ReportTemplate layout = NewReportLayout();
    layout.bands[1].components.push_back(
        MakeText(ComponentType::Label, QStringLiteral("Once"), 0, 0, 9000, 5000));
    layout.bands[1].components.back().text = QStringLiteral("x");
    // With no pipeline bound, the detail band prints exactly once.
    EXPECT_EQ(TextsOf(GenerateReport(layout, ReportPipelines()), QStringLiteral("Once")).size(), 1);

    ClientDataSet empty;
    empty.SetData(TextRows(QStringLiteral("id"), {}));
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), empty);
    const ReportDocument document = GenerateReport(layout, pipelines);
    // A bound but empty dataset prints no detail band, yet the document still has one page.
    EXPECT_TRUE(TextsOf(document, QStringLiteral("Once")).isEmpty());
    EXPECT_EQ(document.pages.size(), 1);
}

TEST(ReportLayout, GraphicsKeepTheirPlaces) {
    ReportTemplate layout = NewReportLayout();
    auto& detail = layout.bands[1];
    ReportComponent line = MakeText(ComponentType::Line, QStringLiteral("Line1"), 1000, 2000, 50000, 3000);
    line.linePosition = LinePosition::Bottom;
    ReportComponent shape = MakeText(ComponentType::Shape, QStringLiteral("Shape1"), 3000, 1000, 4000, 5000);
    shape.brushColor = Qt::yellow;
    ReportComponent image = MakeText(ComponentType::Image, QStringLiteral("Image1"), 9000, 1000, 8000, 6000);
    image.imageData = SamplePng();
    detail.components = {line, shape, image};
    const ReportDocument document = GenerateReport(layout, ReportPipelines());
    ASSERT_EQ(document.pages.size(), 1);
    const auto& primitives = document.pages[0].primitives;
    ASSERT_EQ(primitives.size(), 3);
    EXPECT_EQ(primitives[0].kind, PrimitiveKind::Line);
    // A bottom line is drawn at its band offset plus height, 2000 + 3000 = 5000 below the body
    // top, with zero height, and the margin of 6350 is added to its left.
    EXPECT_EQ(primitives[0].rect, (UmRect{6350 + 1000, kBodyTop + 5000, 50000, 0}));
    EXPECT_EQ(primitives[1].kind, PrimitiveKind::Shape);
    EXPECT_EQ(primitives[1].rect, (UmRect{6350 + 3000, kBodyTop + 1000, 4000, 5000}));
    EXPECT_EQ(primitives[1].brushColor, QColor(Qt::yellow));
    EXPECT_EQ(primitives[2].kind, PrimitiveKind::Image);
    // The image's pixel size, 8 x 6, is checked rather than its 8000 x 6000 um component
    // rectangle.
    EXPECT_EQ(primitives[2].image.size(), QSize(8, 6));
}
