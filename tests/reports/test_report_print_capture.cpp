/*
 * Drives the inpatient scan screen's custom admission print. Showing the popup menu enables the
 * print item. Triggering the item renders the report for each ticked admission in the screen's
 * list and appends the first two pages of each after the pages already in the view, with no
 * message box.
 */
#include "capture/scanner_menu_ipd_u.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/page_list.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"

#include <QMenu>
#include <QPushButton>

namespace {

// Admission rows of an and checkup, as the capture's list holds them.
DataPacket Admissions(const std::vector<std::pair<const char*, int>>& rows) {
    FieldDef an;
    an.name = "an";
    an.type = FieldType::String;
    an.size = 9;
    FieldDef checkup;
    checkup.name = "checkup";
    checkup.type = FieldType::Integer;
    checkup.size = 11;
    DataPacket packet;
    packet.fields = {an, checkup};
    for (const auto& [number, ticked] : rows)
        packet.rows.push_back({QString::fromLatin1(number), ticked});
    return packet;
}

} // namespace

class ReportPrintCapture : public ReportPrintDbTest {};

TEST_F(ReportPrintCapture, TickedAdmissionsGetTheFirstTwoPagesOfTheirReport) {
    AddAdmissions(6);
    const QString sql =
        QStringLiteral("select an from ipt where an <= \"670000001\" or an > \"670000003\" order by an");
    // The AN parameter starts at the offset of 670000001 in the SQL and spans 9 characters, so
    // each ticked admission number replaces that text.
    AddTemplate({"CUSTOM-ALL-Admit", sql, QStringLiteral("AN^%1-9^670000001").arg(sql.indexOf("670000001")),
                 AnListLayout(100000)});
    Tscanner_menu_ipd_f screen;
    emit screen.PopupMenu3->aboutToShow();
    EXPECT_TRUE(screen.PrintCUSTOMALLAdmit1->isEnabled());
    screen.ImageEnMView1->pages().append(PageImageOf(QImage(100, 100, QImage::Format_Grayscale8)));
    screen.ipt_cds.SetData(Admissions({{"670000003", 1}, {"670000002", 0}, {"670000001", 1}}));
    screen.PrintCUSTOMALLAdmit1->trigger();
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('\n').toStdString();
    const PageList& pages = screen.ImageEnMView1->pages();
    // One page was there before, and the two ticked rows add two pages each: 1 + 2 × 2 = 5. The
    // unticked 670000002 adds none.
    ASSERT_EQ(pages.count(), 5);
    int reportPages = 0;
    for (int i = 0; i < pages.count(); ++i)
        reportPages += pages.page(i).pixels.size() == QSize(1429, 2020) ? 1 : 0;
    EXPECT_EQ(reportPages, 4);
    EXPECT_TRUE(screen.cxButton4->isEnabled());
}
