/*
 * Carries one other-document from capture to viewer. SetUp writes three grey PNG pages into a
 * scanner folder and points the scan sources at it through QUORALIS_SCAN_FOLDERS. The test fills
 * in a title and a type on Tscanner_menu_other_f, scans, and saves with OK. It then finds the
 * document in Tpreview_scan_other_f by part of its title and opens it as a three-page PDF, which
 * must also leave a history entry.
 */
#include "archive/preview_scan_other_u.h"
#include "capture/scanner_menu_other_u.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/pdf_view.h"
#include "platform/scan/scan_sources.h"
#include "tests/archive/other_documents_fixture.h"
#include "tests/capture/sane_test_config.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/test_env.h"
#include "tests/support/widget_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

namespace {

class OtherDocumentsEndToEnd : public OtherDocumentsTest {
protected:
    void SetUp() override {
        OtherDocumentsTest::SetUp();
        const QString folder = TestHome() + QStringLiteral("/scanner");
        QDir().mkpath(folder);
        for (int i = 0; i < 3; ++i) {
            // The widths (300, 310, 320) and greys (60, 120, 180) differ from page to page, so
            // each of the three pages can be told apart.
            QImage page(300 + 10 * i, 420, QImage::Format_Grayscale8);
            page.fill(60 * (i + 1));
            ASSERT_TRUE(page.save(folder + QStringLiteral("/p%1.png").arg(i)));
        }
        UseSaneTestDevices(0);
        // ScanSources is reset after the variable changes, and again in TearDown after it is
        // unset, so no later test sees this folder.
        qputenv("QUORALIS_SCAN_FOLDERS", QFile::encodeName(folder));
        ScanSources::instance().reset();
    }
    void TearDown() override {
        qunsetenv("QUORALIS_SCAN_FOLDERS");
        ScanSources::instance().reset();
        OtherDocumentsTest::TearDown();
    }
};

TEST_F(OtherDocumentsEndToEnd, AScannedDocumentIsFoundAndShownByTheViewer) {
    {
        Tscanner_menu_other_f capture(nullptr, backupRoot);
        capture.show();
        capture.FormActivate();
        ASSERT_EQ(capture.ComboBox1->count(), 1);
        TypeInto(capture.cxDBTextEdit1, QStringLiteral("สัญญาเช่า อาคาร"));
        // The type whose data is "2" is selected. activated is emitted by hand because
        // setCurrentIndex does not emit it.
        const int type = capture.cxDBLookupComboBox1->findData(QStringLiteral("2"));
        capture.cxDBLookupComboBox1->setCurrentIndex(type);
        emit capture.cxDBLookupComboBox1->activated(type);
        capture.cxButton8->click();
        capture.dialog->setChecked(false);
        capture.cxButton1->click();
        ASSERT_EQ(capture.ImageEnMView1->pages().count(), 3);
        ASSERT_TRUE(capture.cxButton7->isEnabled());
        // OK is queued for the save confirmation that cxButton7 raises.
        Dialogs().answer(mrOk);
        capture.cxButton7->click();
        EXPECT_EQ(Dialogs().texts(), QStringList{"Save Confirm !"});
        Dialogs().clear();
    }
    Tpreview_scan_other_f viewer;
    viewer.show();
    // Part of the title is enough to find the saved document, which gives one record.
    viewer.document_title_search->setText(QStringLiteral("เช่า"));
    ASSERT_EQ(viewer.zev_other_cds.RecordCount(), 1);
    viewer.cxGrid1DBTableView1CellDblClick();
    EXPECT_TRUE(Dialogs().texts().isEmpty());
    EXPECT_EQ(viewer.dxPDFViewer1->pageCount(), 3);
    // The history entry holds the title cut to its first 12 characters.
    EXPECT_EQ(history(), QStringList{"staff1|view-other||1|สัญญาเช่า อา"});
}

} // namespace
