/*
 * Tests the IPD viewer Tpreview_scan_ipd_f. It searches by discharge date, HN or AN, opens on
 * today's date, lists the rows of the last date when date keys arrive fast, and empties the other
 * edit on Enter. Scan marks and cell colours come from zev_visit_ipd rows, and admins can delete
 * one visit with its document. The confidential-visit action hands values to a stub screen, and
 * the viewer is registered with its captions. Admissions are added as AN, HN and discharge date.
 */
#include "capture/register_screens.h"
#include "platform/os/clock.h"
#include "platform/ui/data_grid.h"
#include "tests/capture/preview_scan_ipd_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/queued_input.h"

#include <QTest>

namespace {

// March10 is the discharge date of two admissions and the clock date of several tests.
const QDate March10(2024, 3, 10);

// The confidential-visit screen with the values the viewer hands over.
class VisitCoverSheetStub : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool mode_an MEMBER mode_an)
    Q_PROPERTY(QString fvn MEMBER fvn)
    Q_PROPERTY(QString fhn MEMBER fhn)
    Q_PROPERTY(QString fspclty MEMBER fspclty)
    Q_PROPERTY(QDate fvstdate MEMBER fvstdate)
public:
    using QDialog::QDialog;
    bool mode_an = false;
    QString fvn, fhn, fspclty;
    QDate fvstdate;
};

// 670000001 and 670000003 are discharged on 10 March, 670000002 (HN 1001) on 11 March, and
// 670000004 has no discharge date. The 55 HN 2000 admissions are more than the 50-row cap.
class IpdViewerFind : public PreviewScanIpdTest {
protected:
    void SetUp() override {
        PreviewScanIpdTest::SetUp();
        addAdmission({QStringLiteral("670000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
        addAdmission({QStringLiteral("670000003"), QStringLiteral("1002"), QStringLiteral("2024-03-10")});
        addAdmission({QStringLiteral("670000002"), QStringLiteral("1001"), QStringLiteral("2024-03-11")});
        addAdmission({QStringLiteral("670000004"), QStringLiteral("1003"), QString()});
        // These are ANs 680000000 to 680000054, all discharged on 1 May 2024.
        for (int i = 0; i < 55; ++i)
            addAdmission(
                {QString::number(680000000 + i), QStringLiteral("2000"), QStringLiteral("2024-05-01")});
    }
};

TEST_F(IpdViewerFind, ByDateUnlimitedByHnOrAnFifty) {
    struct Case {
        const char* hn;
        const char* an;
        QDate date;
        QStringList firstAns;
        int rows;
    };
    // Rows come in descending AN order. HN 1001 ignores the date and finds both its admissions. AN
    // 670000004 is found despite having no discharge date. A date alone lists all 55 rows, while
    // HN 2000 stops at 50.
    const Case cases[] = {
        {"", "", March10, {"670000003", "670000001"}, 2},
        {"", "", QDate(2024, 5, 1), {"680000054", "680000053"}, 55},
        {"1001", "", March10, {"670000002", "670000001"}, 2},
        {"", "670000004", March10, {"670000004"}, 1},
        {"2000", "", March10, {"680000054", "680000053"}, 50},
        {"9999", "", March10, {}, 0},
    };
    // The viewer opens on 2020-01-01, so every listing comes from the cases' own searches.
    auto screen = openViewer(QDate(2020, 1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromUtf8(c.hn) + '/' + c.an + '/' + c.date.toString()).toStdString());
        screen->hn_search->setText(QString::fromUtf8(c.hn));
        screen->an_search->setText(QString::fromUtf8(c.an));
        screen->vstdate->setDate(c.date);
        // vstdatePropertiesChange is called directly to run the search with the new values.
        screen->vstdatePropertiesChange();
        const QStringList ans = listed(*screen, QStringLiteral("an"));
        EXPECT_EQ(ans.size(), c.rows);
        EXPECT_EQ(ans.mid(0, int(c.firstAns.size())), c.firstAns);
        // The grid footer shows the row count.
        EXPECT_EQ(screen->cxGrid1->FooterText(), QString::number(c.rows));
    }
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(IpdViewerFind, ShowsTodaysDischarges) {
    // The clock is fixed at 10 March 09:00 only while FormShow runs, then restored for the rest of
    // the test.
    SetClock([] { return QDateTime(March10, QTime(9, 0)); });
    Tpreview_scan_ipd_f screen;
    screen.FormShow();
    SetClock({});
    EXPECT_EQ(screen.vstdate->date(), March10);
    EXPECT_EQ(listed(screen, QStringLiteral("an")), (QStringList{"670000003", "670000001"}));
    EXPECT_EQ(listed(screen, QStringLiteral("ptname")), (QStringList{"นายสมชาย ใจดี", "นายสมชาย ใจดี"}));
    EXPECT_EQ(listed(screen, QStringLiteral("an_year")), (QStringList{"2024", "2024"}));
    // an_year and an_month come from the 2024-03 discharge.
    EXPECT_EQ(listed(screen, QStringLiteral("an_month")), (QStringList{"03", "03"}));
}

TEST_F(IpdViewerFind, DateKeysFasterThanTheFindListTheRowsOfTheLastDate) {
    addAdmission({QStringLiteral("670000005"), QStringLiteral("1004"), QStringLiteral("2024-03-12")});
    addAdmission({QStringLiteral("670000006"), QStringLiteral("1005"), QStringLiteral("2024-03-12")});
    SetClock([] { return QDateTime(March10, QTime(9, 0)); });
    Tpreview_scan_ipd_f screen;
    screen.show();
    SetClock({});
    screen.vstdate->setFocus();
    screen.vstdate->setCurrentSection(QDateTimeEdit::DaySection);
    // Both key-up presses are queued before the event loop runs, moving the day from 10 to 12 with
    // no pause between them.
    QueueKeyPresses(screen, Qt::Key_Up, 2);
    LetQueuedInputRun();
    EXPECT_EQ(screen.vstdate->date(), QDate(2024, 3, 12));
    // The expected ANs are read straight from the HIS database for the date finally shown.
    EXPECT_EQ(listed(screen, QStringLiteral("an")),
              ClientRows(QStringLiteral("primary"), hisDatabase,
                         QStringLiteral("select an from ipt where dchdate = '2024-03-12' order by an desc")));
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(IpdViewerFind, EnterEmptiesTheOtherEdit) {
    auto screen = openViewer(March10);
    screen->hn_search->setText(QStringLiteral("1001"));
    screen->an_search->setText(QStringLiteral("670000004"));
    // Return in the HN edit empties the AN edit and lists by HN 1001; Enter in the AN edit below
    // empties the HN edit.
    QTest::keyClick(screen->hn_search, Qt::Key_Return);
    EXPECT_EQ(screen->an_search->text(), QString());
    EXPECT_EQ(listed(*screen, QStringLiteral("an")), (QStringList{"670000002", "670000001"}));

    screen->hn_search->setText(QStringLiteral("1001"));
    screen->an_search->setText(QStringLiteral("670000004"));
    QTest::keyClick(screen->an_search, Qt::Key_Enter);
    EXPECT_EQ(screen->hn_search->text(), QString());
    EXPECT_EQ(listed(*screen, QStringLiteral("an")), (QStringList{"670000004"}));
}

TEST_F(IpdViewerFind, MarksAndColoursByVisitRows) {
    // 670000001 gets a visit row, so it is marked Y while 670000003 stays N.
    addVisit(1, QStringLiteral("670000001"), QStringLiteral("1001"), QStringLiteral("01"),
             QStringLiteral("01"));
    auto screen = openViewer(March10);
    EXPECT_EQ(listed(*screen, QStringLiteral("an")), (QStringList{"670000003", "670000001"}));
    EXPECT_EQ(listed(*screen, QStringLiteral("checkscan")), (QStringList{"N", "Y"}));
    const QColor text = QStyleOptionViewItem().palette.color(QPalette::Text);
    struct Case {
        int row;
        QColor background;
        QColor text;
    };
    // An unscanned row gets a red background with white text; a scanned row gets light blue with
    // the default text colour.
    for (const Case& c : {Case{0, QColor(0xFF, 0, 0), Qt::white}, Case{1, QColor(0xA6, 0xCA, 0xF0), text}}) {
        QStyleOptionViewItem cell;
        screen->cxGrid1DBTableView1CustomDrawCell(cell, c.row);
        EXPECT_EQ(cell.backgroundBrush.color(), c.background) << c.row;
        EXPECT_EQ(cell.palette.color(QPalette::Text), c.text) << c.row;
    }
    // The grid draws its cells through it (row 0, the current one, is highlighted).
    QTableView* view = screen->cxGrid1->View();
    // Row 1 is checked in the drawn grid, two pixels inside its right edge; row 0 is skipped
    // because it is drawn highlighted as the current row.
    view->resize(600, 300);
    const QImage drawn = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(view->model()->index(1, 1));
    EXPECT_EQ(drawn.pixelColor(cell.right() - 2, cell.center().y()), QColor(0xA6, 0xCA, 0xF0));
}

TEST_F(IpdViewerFind, DeleteRemovesOneDocument) {
    const QString table = QStringLiteral("zev_ipd_2024_03");
    const QByteArray image = pageFile({{QSize(40, 30), 100}});
    // Admission 670000001 has visits 7 (02) and 8 (05) and documents 21 (02) and 20 (05). The OK
    // case must remove only visit 7 and document 21.
    addVisit(7, QStringLiteral("670000001"), QStringLiteral("1001"), QStringLiteral("01"),
             QStringLiteral("02"));
    addVisit(8, QStringLiteral("670000001"), QStringLiteral("1001"), QStringLiteral("01"),
             QStringLiteral("05"));
    addVisit(9, QStringLiteral("670000003"), QStringLiteral("1002"), QStringLiteral("01"),
             QStringLiteral("02"));
    addDocument(table, 20, QStringLiteral("670000001"), QStringLiteral("1001"), QStringLiteral("01"),
                QStringLiteral("05"), image);
    addDocument(table, 21, QStringLiteral("670000001"), QStringLiteral("1001"), QStringLiteral("01"),
                QStringLiteral("02"), image);
    addDocument(table, 22, QStringLiteral("670000003"), QStringLiteral("1002"), QStringLiteral("01"),
                QStringLiteral("02"), image);
    const QStringList visitsBefore = archiveRows(QStringLiteral("select visit_ipd_id from zev_visit_ipd"));
    const QStringList rowsBefore = archiveRows("select year_month_id from " + table);

    struct Case {
        const char* userType;
        int answer; // -1: no confirmation asked
        QStringList texts;
        QStringList visits;
        QStringList rows;
    };
    // User type 2 is denied without being asked. Type 1 is asked, and only OK deletes.
    const Case cases[] = {
        {"2", -1, {"Access denied\r"}, visitsBefore, rowsBefore},
        {"1", mrCancel, {"ยืนยันการลบ visit ที่ scan นี้ !!"}, visitsBefore, rowsBefore},
        {"1", mrOk, {"ยืนยันการลบ visit ที่ scan นี้ !!", "delete success ..."}, {"8", "9"}, {"20", "22"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userType + std::to_string(c.answer));
        // The user type is set before each case's viewer opens.
        CurrentUserTypeId = QString::fromLatin1(c.userType);
        Dialogs().clear();
        Dialogs().acceptMessages();
        if (c.answer >= 0)
            Dialogs().answer(c.answer);
        auto screen = openViewer(March10);
        selectAdmission(*screen, QStringLiteral("670000001"));
        screen->ForAdmin1->trigger();
        EXPECT_EQ(Dialogs().texts(), c.texts);
        EXPECT_EQ(archiveRows(QStringLiteral("select visit_ipd_id from zev_visit_ipd order by visit_ipd_id")),
                  c.visits);
        EXPECT_EQ(archiveRows("select year_month_id from " + table + " order by year_month_id"), c.rows);
        // The admission keeps its other category, so it stays scanned.
        EXPECT_EQ(listed(*screen, QStringLiteral("checkscan")), (QStringList{"Y", "Y"}));
    }
}

TEST_F(IpdViewerFind, DeleteNeedsADischargeDate) {
    addVisit(1, QStringLiteral("670000004"), QStringLiteral("1003"), QStringLiteral("01"),
             QStringLiteral("01"));
    Dialogs().acceptMessages();
    auto screen = openViewer(March10);
    // 670000004 has no discharge date, so it is found by AN rather than by date.
    screen->an_search->setText(QStringLiteral("670000004"));
    screen->vstdatePropertiesChange();
    // The admin delete refuses this admission and keeps its visit row.
    screen->ForAdmin1Click();
    EXPECT_EQ(Dialogs().texts(), (QStringList{"invalid dchdate !"}));
    EXPECT_EQ(archiveRows(QStringLiteral("select visit_ipd_id from zev_visit_ipd")), (QStringList{"1"}));
}

TEST_F(IpdViewerFind, ConfidentialFlagForAdmins) {
    RegisterScreen(QStringLiteral("Tvisit_cover_sheet_f"),
                   [](QWidget* parent) { return std::make_unique<VisitCoverSheetStub>(parent); });
    QVariantMap seen;
    // The script copies each handed-over property from the stub, then accepts it.
    Modals().expect(QStringLiteral("VisitCoverSheetStub"), [&](QDialog& screen) {
        for (const char* name : {"mode_an", "fvn", "fhn", "fspclty", "fvstdate"})
            seen[QLatin1String(name)] = screen.property(name);
        return int(QDialog::Accepted);
    });
    auto screen = openViewer(March10);
    selectAdmission(*screen, QStringLiteral("670000001"));
    screen->Visit1->trigger();
    // The viewer hands over AN mode, the selected AN as fvn, its HN, the 01 value and the March10
    // discharge as fvstdate.
    EXPECT_EQ(seen.value("mode_an"), QVariant(true));
    EXPECT_EQ(seen.value("fvn"), QVariant(QStringLiteral("670000001")));
    EXPECT_EQ(seen.value("fhn"), QVariant(QStringLiteral("1001")));
    EXPECT_EQ(seen.value("fspclty"), QVariant(QStringLiteral("01")));
    EXPECT_EQ(seen.value("fvstdate"), QVariant(March10));

    // User type 3 is denied, so the stub does not open a second time.
    CurrentUserTypeId = QStringLiteral("3");
    Dialogs().acceptMessages();
    screen->Visit1->trigger();
    EXPECT_EQ(Dialogs().texts(), (QStringList{"Access denied\r"}));
    EXPECT_EQ(Modals().opened(), (QStringList{"VisitCoverSheetStub"}));
    // The registry is cleared, so the stub does not reach other tests.
    ClearScreenRegistry();
}

TEST(IpdViewerScreen, IsRegisteredWithItsCaptions) {
    // The viewer is created by class name through the capture registration; cxButton3 starts
    // disabled.
    RegisterCaptureScreens();
    auto screen = CreateScreen(QStringLiteral("Tpreview_scan_ipd_f"), nullptr);
    ClearScreenRegistry();
    ASSERT_TRUE(screen);
    auto& viewer = static_cast<Tpreview_scan_ipd_f&>(*screen);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("preview scan ipd"));
    EXPECT_FALSE(viewer.cxButton3->isEnabled());
    QStringList captions;
    // Separators are recorded as "-", so the expected list shows where they fall in the first
    // popup menu.
    for (const QAction* action : viewer.PopupMenu1->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, (QStringList{"กำหนดให้เป็น AN ปกปิด", "ดูเอกสาร  (reset temp)", "-",
                                     "ลบข้อมูล [ สำหรับ Admin]", "-"}));
    captions.clear();
    for (const QAction* action : viewer.PopupMenu2->actions())
        captions.append(action->text());
    EXPECT_EQ(captions, (QStringList{"export PDF", "export Tiff", "Print", "Print Wizard"}));
    EXPECT_TRUE(viewer.pdfViewerShown());
    EXPECT_EQ(viewer.ZoomBar->windowTitle(), QStringLiteral("Zoom"));
}

} // namespace

#include "test_preview_scan_ipd_find.moc"
