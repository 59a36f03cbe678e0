// The screens that read the archive and the hospital system, on the desktop that --screen gives the
// offscreen platform, with long names in their fields: the same checks as the other screens.
#include "archive/preview_scan_other_u.h"
#include "archive/register_screens.h"
#include "capture/register_screens.h"
#include "capture/summary_file_ipd_u.h"
#include "core/screen_names.h"
#include "platform/os/clock.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/modal_screens.h"
#include "tests/archive/other_documents_fixture.h"
#include "tests/capture/preview_scan_ipd_fixture.h"
#include "tests/program/screen_fit/screen_fit_checks.h"
#include "tests/support/dialog_recorder.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A long Thai surname, so the patient name field must be wide enough to show it.
const QString LongName = QStringLiteral("ศรีสวัสดิ์วงศ์ตระกูลประเสริฐ");

// The main window first: the fixture's data module then takes over from the main window's own.
template <typename Fixture> class FitOn : public Fixture {
protected:
    void SetUp() override {
        Dialogs().acceptMessages();
        RegisterCaptureScreens();
        RegisterArchiveScreens();
        mainWindow.show();
        Fixture::SetUp();
    }
    // Teardown runs in reverse: the main window goes before the fixture's own teardown.
    void TearDown() override {
        mainWindow.close();
        ScanSources::instance().reset();
        ClearScreenRegistry();
        Fixture::TearDown();
    }

    MainWindowOnScreen mainWindow;
};

class IpdScreenFit : public FitOn<PreviewScanIpdTest> {
protected:
    void SetUp() override {
        // The base SetUp runs first so that the fixture's data exists before the category and
        // admission are added.
        FitOn::SetUp();
        addCategory(QStringLiteral("01"), QStringLiteral("เอกสารประกอบการรักษาผู้ป่วยใน"));
        TestAdmission admission{QStringLiteral("670000123"), QStringLiteral("000012345"),
                                ClockNow().date().toString(QStringLiteral("yyyy-MM-dd"))};
        admission.pname = QStringLiteral("นางสาว");
        admission.fname = QStringLiteral("ประภาพรรณ");
        admission.lname = LongName;
        addAdmission(admission);
    }
};

// The screen keeps the size of its form; the Part places it nowhere.
TEST_F(IpdScreenFit, WaitingFiles) {
    // Named after the admission number added in SetUp.
    addWaitingFile(QStringLiteral("670000123x01"), {40, 120});
    const auto screen = mainWindow.open(ScreenName::IpdWaitingFiles);
    ASSERT_TRUE(screen);
    auto& files = dynamic_cast<Tsummary_file_ipd_f&>(*screen);
    // The name appears only once the screen has loaded the admission, so the wait comes before the
    // size and fit checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.ptname->text().contains(LongName); }));
    EXPECT_EQ(files.size(), QSize(1000, 700));
    EXPECT_EQ(Misfits(files), QStringList());
}

TEST_F(IpdScreenFit, Viewer) {
    const auto screen = mainWindow.open(ScreenName::IpdViewer);
    ASSERT_TRUE(screen);
    ExpectMaximised(*screen);
    // The viewer lists exactly the one admission added in SetUp.
    EXPECT_EQ(listed(dynamic_cast<Tpreview_scan_ipd_f&>(*screen), QStringLiteral("an")),
              QStringList{"670000123"});
    EXPECT_EQ(Misfits(*screen), QStringList());
}

class OtherScreenFit : public FitOn<OtherDocumentsTest> {
protected:
    void SetUp() override {
        FitOn::SetUp();
        // A single document, which the viewer test below counts as its only record.
        addDocument(51, QStringLiteral("ใบเสร็จรับเงินค่าวัสดุสำนักงาน"), "1", "A-2567/01", kNow.date());
    }
};

TEST_F(OtherScreenFit, Capture) {
    const auto screen = mainWindow.open(ScreenName::OtherCapture);
    ASSERT_TRUE(screen);
    // Capture screens take the main window's size less 200 in width and 63 in height, placed at 0,
    // 0.
    mainWindow.expectSizeLess(*screen, 200);
    EXPECT_EQ(Misfits(*screen), QStringList());
}

TEST_F(OtherScreenFit, Viewer) {
    const auto screen = mainWindow.open(ScreenName::OtherViewer);
    ASSERT_TRUE(screen);
    ExpectMaximised(*screen);
    EXPECT_EQ(dynamic_cast<Tpreview_scan_other_f&>(*screen).zev_other_cds.RecordCount(), 1);
    EXPECT_EQ(Misfits(*screen), QStringList());
}

} // namespace
