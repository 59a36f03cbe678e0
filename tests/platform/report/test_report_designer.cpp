/*
 * Drives the report designer window with simulated mouse and keyboard input and checks the layout
 * held by Report after each step. Actions are found by object name and triggered, and components
 * are placed by clicking into a band at canvas->bandOrigin. Dialogs opened during a step are
 * answered by scripts registered with Modals() beforehand. The first test saves the template,
 * loads it and generates from it, so design edits are checked through to printed output.
 */
#include "platform/report/report.h"
#include "platform/report/report_design_canvas.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_generator.h"
#include "platform/report/report_page_setup.h"
#include "platform/report/report_template_file.h"
#include "report_fixtures.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A missing action fails the test, and ASSERT_NE returns from this void function before
// triggering.
void Trigger(QWidget& window, const char* action) {
    auto* found = window.findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
}

// Presses at from, moves to to with the button held, releases.
void Drag(QWidget* widget, QPoint from, QPoint to) {
    // The move is built by hand: the button that changed is NoButton, while the held buttons
    // include LeftButton, as during a real drag.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

TEST(ReportDesigner, AddsABoundDBTextSavesAndTheTemplatePrintsTheField) {
    ClientDataSet rows;
    rows.SetData(NumberedRows(5));
    Report report;
    report.pipelines().bind(MainPipelineName(), rows);
    const QString path = QDir(TestHome()).filePath(QStringLiteral("Rodiro-Report.RTM"));
    report.setTemplateFileName(path);
    ReportDesignerWindow window(report);
    window.show();
    ReportDesignCanvas* canvas = window.canvas();

    // After the DBText tool is armed, the next click into the detail band places a selected
    // DBText1 bound to the main pipeline.
    Trigger(window, "AddDBTextAction");
    const QPoint detail = canvas->bandOrigin(1);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, detail + QPoint(20, 10));
    ReportComponent* added = canvas->selectedComponent();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->type, ComponentType::DBText);
    EXPECT_EQ(added->name, QStringLiteral("DBText1"));
    EXPECT_EQ(added->pipeline, MainPipelineName());
    // FieldCombo lists the fields of the selected component's pipeline, and choosing one writes
    // field at once.
    auto* fields = window.findChild<QComboBox*>(QStringLiteral("FieldCombo"));
    ASSERT_NE(fields, nullptr);
    EXPECT_GE(fields->findText(QStringLiteral("name")), 0);
    fields->setCurrentText(QStringLiteral("name"));
    EXPECT_EQ(added->field, QStringLiteral("name"));
    // The edit value is stored times 1000, so 80.5 becomes 80500.
    window.findChild<QDoubleSpinBox*>(QStringLiteral("WidthEdit"))->setValue(80.5);
    EXPECT_EQ(added->width, 80500);

    // Move the text and resize it by its corner handle.
    const int left = added->left;
    // The press lands inside the component, placed at offset 20,10, and drags 38 pixels right. The
    // stored move is pixels divided by the scale, within 300 units.
    const QPoint inside = detail + QPoint(25, 12);
    Drag(canvas, inside, inside + QPoint(38, 0));
    EXPECT_NEAR(added->left - left, 38 / canvas->scale(), 300);
    // Rebuilds the on-screen box from layout units and the scale, so its bottom-right corner is
    // where the resize handle is grabbed.
    const QRect box(detail + QPoint(int(added->left * canvas->scale()), int(added->top * canvas->scale())),
                    QSize(int(added->width * canvas->scale()), int(added->height * canvas->scale())));
    const int height = added->height;
    Drag(canvas, box.bottomRight(), box.bottomRight() + QPoint(0, 19));
    EXPECT_NEAR(added->height - height, 19 / canvas->scale(), 300);

    // Resize the detail band by its divider.
    const int bandHeight = report.layout().bands[1].height;
    // Five pixels below the detail band's bottom edge is its divider; dragging it 30 pixels down
    // grows the band height.
    const QPoint divider(detail.x() + 200, detail.y() + int(bandHeight * canvas->scale()) + 5);
    Drag(canvas, divider, divider + QPoint(0, 30));
    EXPECT_NEAR(report.layout().bands[1].height - bandHeight, 30 / canvas->scale(), 300);

    // A label added and deleted again.
    Trigger(window, "AddLabelAction");
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->bandOrigin(0) + QPoint(10, 5));
    EXPECT_EQ(report.layout().bands[0].components.size(), 1u);
    // Delete removes the selected label, which the click just placed and selected.
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_TRUE(report.layout().bands[0].components.empty());

    // The code editor writes through to layout.code as the text changes.
    window.findChild<QPlainTextEdit*>(QStringLiteral("ReportCodeEdit"))
        ->setPlainText(QStringLiteral("var x: integer;"));
    EXPECT_EQ(report.layout().code, QStringLiteral("var x: integer;"));

    // The script must be registered before the action opens the modal; it sets the left margin to
    // 12.7 and accepts.
    Modals().expect(QStringLiteral("ReportPageSetupDialog"), [](QDialog& dialog) {
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("MarginLeftEdit"))->setValue(12.7);
        return int(QDialog::Accepted);
    });
    Trigger(window, "PageSetupAction");
    EXPECT_EQ(report.layout().page.marginLeft, 12700);
    EXPECT_EQ(report.layout().page.width, 210079);

    Modals().expect(QStringLiteral("ReportPreviewDialog"), [](QDialog&) { return int(QDialog::Accepted); });
    Trigger(window, "PreviewAction");
    Trigger(window, "SaveTemplateAction");
    // Modals are recorded in opening order. Saving adds no dialog here, because the report already
    // has a template file name.
    EXPECT_EQ(Modals().opened(), (QStringList{"ReportPageSetupDialog", "ReportPreviewDialog"}));

    // The loaded file must equal the live layout. Printing from it gives one DBText1 per row, at
    // the left margin plus the component's left.
    const ReportTemplate saved = LoadReportTemplateFile(path);
    EXPECT_EQ(saved, report.layout());
    ReportPipelines pipelines;
    ClientDataSet fresh;
    fresh.SetData(NumberedRows(5));
    pipelines.bind(MainPipelineName(), fresh);
    const auto printed = TextsOf(GenerateReport(saved, pipelines), QStringLiteral("DBText1"));
    ASSERT_EQ(printed.size(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(printed[row].second.text, QStringLiteral("Name %1").arg(row + 1));
        EXPECT_EQ(printed[row].second.rect.left, 12700 + saved.bands[1].components[0].left);
    }
}

// A sub-report in the detail band adds its own Detail band as the third of four on the canvas.
// Field definitions without rows are enough for FieldCombo to offer that pipeline's fields.
TEST(ReportDesigner, SubReportBandsAreEditableAndBindToTheirPipeline) {
    ClientDataSet items;
    items.SetFieldDefs({Column(QStringLiteral("item")), Column(QStringLiteral("qty"), FieldType::Integer)});
    Report report;
    report.pipelines().bind(LinkPipelineName(2), items);
    ReportDesignerWindow window(report);
    window.show();
    ReportDesignCanvas* canvas = window.canvas();
    Trigger(window, "AddSubReportAction");
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->bandOrigin(1) + QPoint(5, 5));
    auto* pipeline = window.findChild<QComboBox*>(QStringLiteral("PipelineCombo"));
    pipeline->setCurrentText(LinkPipelineName(2));
    EXPECT_EQ(canvas->selectedComponent()->pipeline, LinkPipelineName(2));
    ASSERT_EQ(canvas->bandList().size(), 4);
    EXPECT_EQ(canvas->bandList()[2].caption, QStringLiteral("SubReport1: Detail"));

    Trigger(window, "AddDBTextAction");
    // A DBText dropped into the sub-report's band takes the sub-report's pipeline.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->bandOrigin(2) + QPoint(5, 5));
    EXPECT_EQ(canvas->selectedComponent()->pipeline, LinkPipelineName(2));
    EXPECT_GE(window.findChild<QComboBox*>(QStringLiteral("FieldCombo"))->findText(QStringLiteral("qty")), 0);
    // The new text is stored in the sub-report component's own bands, not in the page bands.
    EXPECT_EQ(report.layout().bands[1].components[0].bands[0].components.size(), 1u);
}

// Adding an image opens a file dialog named OpenPictureDialog. The script selects the PNG, and the
// image component holds the file's bytes in imageData.
TEST(ReportDesigner, EmbedsAPictureChosenFromAFile) {
    const QString picture = QDir(TestHome()).filePath(QStringLiteral("logo.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SamplePng());
    file.close();
    Report report;
    ReportDesignerWindow window(report);
    window.show();
    Modals().expect(QStringLiteral("QFileDialog"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("OpenPictureDialog"));
        dynamic_cast<QFileDialog&>(dialog).selectFile(picture);
        return int(QDialog::Accepted);
    });
    Trigger(window, "AddImageAction");
    QTest::mouseClick(window.canvas(), Qt::LeftButton, Qt::NoModifier,
                      window.canvas()->bandOrigin(0) + QPoint(5, 5));
    ASSERT_EQ(report.layout().bands[0].components.size(), 1u);
    EXPECT_EQ(report.layout().bands[0].components[0].type, ComponentType::Image);
    EXPECT_EQ(report.layout().bands[0].components[0].imageData, SamplePng());
}
