/*
 * Covers the JSON template file. A layout with every component kind must save and load back equal
 * and resave to the same bytes, and a fresh layout must match the A4 defaults. Input that is not
 * this program's template, or that breaks its rules, must throw ReportError with a message naming
 * the problem, and a missing file's error must name its path. Several cases build broken input by
 * replacing exact text in saved output, so they depend on the saver writing keys as "name": value
 * with one space.
 */
#include "platform/report/report_error.h"
#include "platform/report/report_template_file.h"
#include "report_fixtures.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A layout that uses every kind of component, with odd sizes, Thai texts and an image.
ReportTemplate FullLayout() {
    ReportTemplate layout = NewReportLayout();
    layout.page.orientation = PageOrientation::Landscape;
    layout.page.marginLeft = 12345;
    // The script holds Thai text and line breaks, so the round trip covers multi-line, non-Latin
    // text in one field.
    layout.code = QStringLiteral("procedure DetailBeforePrint;\nbegin\n  Label1.Caption := 'ชื่อ';\nend;\n");
    auto& header = *layout.findBand(BandKind::PageHeader);
    // Odd sizes such as 50001 and 4999 would show any rounding in save or load.
    ReportComponent label = MakeText(ComponentType::Label, QStringLiteral("Label1"), 1, 2, 50001, 4999);
    label.text = QStringLiteral("รายงานผู้ป่วยใน");
    // Every font flag is set and a non-default colour is given, so each font field must round
    // trip.
    label.font = ReportFont{QStringLiteral("Norasi"), 14, true, true, true, QColor(10, 20, 30)};
    label.alignment = TextAlignment::Center;
    header.components.push_back(label);
    ReportComponent variable =
        MakeText(ComponentType::SystemVariable, QStringLiteral("SystemVariable1"), 0, 0, 9, 9);
    variable.variable = SystemVariableKind::PageNumberOfCount;
    variable.alignment = TextAlignment::Right;
    header.components.push_back(variable);

    auto& detail = *layout.findBand(BandKind::Detail);
    detail.height = 7777;
    // Here the data field name itself is Thai, not only the printed text.
    detail.components.push_back(MakeDBText(QStringLiteral("DBText1"), QStringLiteral("ชื่อ"), 3, 4, 5, 6));
    ReportComponent memo = MakeText(ComponentType::Memo, QStringLiteral("Memo1"), 7, 8, 9, 10);
    // The memo's CRLF line break must survive the file unchanged.
    memo.text = QStringLiteral("บรรทัดแรก\r\nบรรทัดสอง");
    memo.wordWrap = true;
    memo.stretch = true;
    detail.components.push_back(memo);
    ReportComponent expression = MakeText(ComponentType::Expression, QStringLiteral("Variable1"), 1, 1, 1, 1);
    expression.expression = QStringLiteral("FormatThaiDate('d mmmm yyyy', Date)");
    detail.components.push_back(expression);
    ReportComponent line = MakeText(ComponentType::Line, QStringLiteral("Line1"), 0, 7000, 100000, 0);
    line.linePosition = LinePosition::Bottom;
    line.penWidth = 353;
    detail.components.push_back(line);
    ReportComponent shape = MakeText(ComponentType::Shape, QStringLiteral("Shape1"), 10, 20, 30, 40);
    shape.shape = ShapeKind::Ellipse;
    shape.brushColor = QColor(250, 240, 230);
    detail.components.push_back(shape);
    ReportComponent image = MakeText(ComponentType::Image, QStringLiteral("Image1"), 11, 12, 13, 14);
    image.imageData = SamplePng();
    image.keepAspectRatio = false;
    detail.components.push_back(image);
    ReportComponent sub =
        MakeText(ComponentType::SubReport, QStringLiteral("SubReport1"), 0, 3000, 190000, 4000);
    sub.pipeline = LinkPipelineName(3);
    // The sub-report carries its own detail band, with a component bound to the same link
    // pipeline, so bands nested inside a component are saved too.
    ReportBand subDetail{BandKind::Detail, QStringLiteral("SubDetail"), 4000, true, {}};
    subDetail.components.push_back(MakeDBText(QStringLiteral("DBText2"), QStringLiteral("item"), 0, 0, 1, 1));
    subDetail.components.back().pipeline = LinkPipelineName(3);
    sub.bands.push_back(subDetail);
    detail.components.push_back(sub);
    // Adds a fourth band, a summary, after the three default bands.
    layout.bands.push_back(ReportBand{BandKind::Summary, QStringLiteral("Summary"), 1, false, {}});
    return layout;
}

} // namespace

TEST(ReportTemplateFile, RoundTripKeepsEveryValueAndTheBytes) {
    const ReportTemplate layout = FullLayout();
    const QString path = QDir(TestHome()).filePath(QStringLiteral("Rodiro-Report.RTM"));
    SaveReportTemplateFile(layout, path);
    const ReportTemplate loaded = LoadReportTemplateFile(path);
    // Equality of the whole template is the main check; the lines after it pin a few values from
    // the default page and the Thai text directly.
    EXPECT_EQ(loaded, layout);
    EXPECT_EQ(loaded.page.width, 210079);
    EXPECT_EQ(loaded.page.height, 296863);
    EXPECT_EQ(loaded.bands[0].components[0].text, QStringLiteral("รายงานผู้ป่วยใน"));
    // Index 5 of the detail band is the image, after DBText1, Memo1, Variable1, Line1 and Shape1.
    EXPECT_EQ(loaded.bands[1].components[5].imageData, SamplePng());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Loading the saved bytes and saving again must give the same bytes, so the output is stable
    // for a given template.
    EXPECT_EQ(SaveReportTemplate(LoadReportTemplate(bytes)), bytes);
    // These expect the exact key spelling and spacing that the saver writes.
    EXPECT_TRUE(bytes.contains("\"width\": 210079"));
    EXPECT_TRUE(bytes.contains("\"marginTop\": 6350"));
    EXPECT_TRUE(bytes.contains("รายงานผู้ป่วยใน"));
}

TEST(ReportTemplateFile, NewLayoutHasThreeBandsOnA4) {
    const ReportTemplate layout = NewReportLayout();
    EXPECT_EQ(layout.page.paper, QStringLiteral("A4"));
    EXPECT_EQ(layout.page.pageWidth(), 210079);
    EXPECT_EQ(layout.page.pageHeight(), 296863);
    for (int margin :
         {layout.page.marginLeft, layout.page.marginTop, layout.page.marginRight, layout.page.marginBottom})
        EXPECT_EQ(margin, 6350);
    ASSERT_EQ(layout.bands.size(), 3u);
    const BandKind kinds[] = {BandKind::PageHeader, BandKind::Detail, BandKind::PageFooter};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.bands[i].kind, kinds[i]);
        EXPECT_EQ(layout.bands[i].height, 13229);
        EXPECT_TRUE(layout.bands[i].components.empty());
    }
    EXPECT_EQ(layout.pipeline, QStringLiteral("DBPipeline"));
    // A fresh layout must also survive a save and load unchanged.
    EXPECT_EQ(LoadReportTemplate(SaveReportTemplate(layout)), layout);
}

TEST(ReportTemplateFile, ForeignFilesGiveAClearError) {
    // The broken inputs come from real saved output; if the saver's spacing changed, a replace
    // would match nothing, the file would load and the case would fail as "loaded".
    const QByteArray ours = SaveReportTemplate(NewReportLayout());
    QByteArray fractional = ours;
    fractional.replace("\"width\": 210079", "\"width\": 210079.5");
    QByteArray newer = ours;
    newer.replace("\"version\": 1", "\"version\": 2");
    QByteArray unknownType = SaveReportTemplate(FullLayout());
    unknownType.replace("\"type\": \"shape\"", "\"type\": \"chart\"");
    // Each case gives a name for failure messages, the input bytes and a piece of text the error
    // message must contain; the two Windows layouts expect a different message from other foreign
    // input.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"binary Windows layout", QByteArray("TPF0\x08TppReport\x08ppReport", 22), "Windows edition"},
        {"text Windows layout", "object ppReport: TppReport\r\n  AutoStop = False\r\nend\r\n",
         "Windows edition"},
        {"plain text", "hello", "not a report template of this program"},
        {"empty", "", "not a report template of this program"},
        {"other JSON", R"({"format":"quoralis-data-packet","version":1})",
         "not a report template of this program"},
        {"newer version", newer, "version 2"},
        {"fractional micrometres", fractional, "\"width\" must be a whole number"},
        {"unknown component", unknownType, "\"type\" has an unknown value"},
    };
    // ADD_FAILURE rather than FAIL, so one input that loads does not stop the remaining cases.
    for (const auto& c : cases) {
        try {
            LoadReportTemplate(c.bytes);
            ADD_FAILURE() << c.what << " loaded";
        } catch (const ReportError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << error.what();
        }
    }
}

TEST(ReportTemplateFile, MissingFileNamesTheFile) {
    const QString path = QDir(TestHome()).filePath(QStringLiteral("absent.RTM"));
    try {
        LoadReportTemplateFile(path);
        FAIL() << "loaded a missing file";
    } catch (const ReportError& error) {
        // The error must contain the full path built from the test home.
        EXPECT_TRUE(error.message().contains(path));
    }
}
