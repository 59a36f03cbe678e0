/*
 * Drives the small modal dialogs through scripted endings and checks their results and the values
 * they leave behind. Each test queues a handler with Modals().expect, keyed by the dialog's class.
 * When ExecModal runs the dialog, the handler edits its widgets and ends it by a button, the close
 * box or Escape, and its return becomes the modal result. The change log screen is opened by name
 * through the core screen registry, which the test clears before and after.
 */
#include "core/GetDateRangeInputU.h"
#include "core/GetDateTimeRangeInputU.h"
#include "core/MultipleListQueryU.h"
#include "core/SQLPreviewU.h"
#include "core/change_log_u.h"
#include "core/register_screens.h"
#include "platform/ui/modal_screens.h"
#include "tests/core/dialog_driver.h"
#include "tests/support/modal_script.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// One way to end a dialog and the modal result that ending must give.
struct EndingCase {
    DialogEnding ending;
    int result;
};

const QDate kFrom(2021, 1, 1);
const QDate kTo(2021, 1, 31);

} // namespace

TEST(DateRangeDialog, GivesOkOnlyForItsOkButtonAndKeepsTheDates) {
    const EndingCase cases[] = {
        {{CloseBy::Button, "SeSkinButton1"}, mrOk},
        {{CloseBy::Button, "SeSkinButton2"}, mrCancel},
        {{CloseBy::CloseWindow}, mrCancel},
        {{CloseBy::Escape}, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EndingName(c.ending).toStdString());
        TGetDateRangeInputForm form;
        form.dxDateEdit1->setDate(kTo.addDays(-30));
        form.dxDateEdit2->setDate(kTo);
        Modals().expect("TGetDateRangeInputForm", [&](QDialog& screen) {
            form.dxDateEdit1->setDate(kFrom);
            return EndDialog(screen, c.ending);
        });
        // Only the OK button gives mrOk; Cancel, the close box and Escape give mrCancel. The dates
        // stay as the handler left them whichever way the dialog ends.
        EXPECT_EQ(ExecModal(form), c.result);
        EXPECT_EQ(form.dxDateEdit1->date(), kFrom);
        EXPECT_EQ(form.dxDateEdit2->date(), kTo);
    }
    // Checked outside the loop: the title is fixed and the flags carry no close button, though the
    // CloseWindow case above still ends the dialog with mrCancel.
    const TGetDateRangeInputForm form;
    EXPECT_EQ(form.windowTitle(), "Choose Date");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(DateTimeRangeDialog, GivesOkOnlyForItsOkButtonAndKeepsDatesAndTimes) {
    const EndingCase cases[] = {
        {{CloseBy::Button, "cxButton1"}, mrOk},
        {{CloseBy::Button, "cxButton2"}, mrCancel},
        {{CloseBy::CloseWindow}, mrCancel},
        {{CloseBy::Escape}, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EndingName(c.ending).toStdString());
        TGetDateTimeRangeInputForm form;
        Modals().expect("TGetDateTimeRangeInputForm", [&](QDialog& screen) {
            form.cxDateEdit1->setDate(kFrom);
            form.cxTimeEdit1->setTime(QTime(8, 30, 15));
            form.cxDateEdit2->setDate(kTo);
            form.cxTimeEdit2->setTime(QTime(17, 45, 59));
            return EndDialog(screen, c.ending);
        });
        EXPECT_EQ(ExecModal(form), c.result);
        EXPECT_EQ(QDateTime(form.cxDateEdit1->date(), form.cxTimeEdit1->time()),
                  QDateTime(kFrom, QTime(8, 30, 15)));
        EXPECT_EQ(QDateTime(form.cxDateEdit2->date(), form.cxTimeEdit2->time()),
                  QDateTime(kTo, QTime(17, 45, 59)));
    }
}

// There is no OK case here: every ending gives mrCancel, yet CheckedItems still reports the ticks.
TEST(MultipleListDialog, HandsTheTickedItemsInListOrderHoweverItCloses) {
    const EndingCase cases[] = {
        {{CloseBy::Button, "cxButton1"}, mrCancel},
        {{CloseBy::CloseWindow}, mrCancel},
        {{CloseBy::Escape}, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EndingName(c.ending).toStdString());
        TMultipleListQueryForm form;
        form.AddItems({"กรุงเทพ", "เชียงใหม่", "ขอนแก่น", "ภูเก็ต"});
        Modals().expect("TMultipleListQueryForm", [&](QDialog& screen) {
            // Items are ticked out of order, 3 then 1. CheckedItems returns them in list order,
            // index 1 before index 3.
            form.ListBox->item(3)->setCheckState(Qt::Checked);
            form.ListBox->item(1)->setCheckState(Qt::Checked);
            return EndDialog(screen, c.ending);
        });
        EXPECT_EQ(ExecModal(form), c.result);
        EXPECT_EQ(form.CheckedItems(), QStringList({"เชียงใหม่", "ภูเก็ต"}));
    }
}

TEST(SqlPreviewDialog, ShowsTheTextColouredAndBothHandlersClose) {
    TSQLPreviewForm form;
    form.SQLEditor->setPlainText("select hn -- patients\nfrom zev_patient");
    Modals().expect("TSQLPreviewForm", [](QDialog& screen) {
        return EndDialog(screen, {CloseBy::Button, "cxButton1"});
    });
    EXPECT_EQ(ExecModal(form), mrCancel);

    // The first block is 'select hn -- patients'. It has a bold span at 0 for the reserved word
    // and an italic span from 10, where '--' starts the comment.
    const QTextBlock first = form.SQLEditor->document()->firstBlock();
    const QList<QTextLayout::FormatRange> formats = first.layout()->formats();
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].start, 0);
    EXPECT_EQ(formats[0].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(formats[1].start, 10);
    EXPECT_TRUE(formats[1].format.fontItalic());
    EXPECT_EQ(formats[1].format.foreground().color(), QColor(0x80, 0x80, 0x00));

    // Shown again and then closed by calling the click handler directly, which hides the form and
    // leaves its result at mrCancel.
    form.show();
    form.SeSkinButton1Click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrCancel);
}

TEST(ChangeLog, OpensByNameShowsOneVersionAndClosesWithItsButton) {
    ClearScreenRegistry();
    RegisterCoreScreens();
    QStringList shownGroups;
    QString notes;
    Modals().expect("Tchange_log_f", [&](QDialog& screen) {
        // Shown first because a group box only reports visible once its window is. After that,
        // only the one version group should be visible.
        screen.show();
        for (const QGroupBox* group : screen.findChildren<QGroupBox*>())
            if (group->isVisible())
                shownGroups.append(group->title());
        notes = screen.findChild<QPlainTextEdit*>("cxMemo1")->toPlainText();
        EXPECT_EQ(static_cast<Tchange_log_f&>(screen).cxPageControl1->currentWidget()->objectName(),
                  "cxTabSheet1");
        return EndDialog(screen, {CloseBy::Button, "cxButton1"});
    });
    EXPECT_EQ(OpenScreen("Tchange_log_f"), std::optional<int>(mrCancel));
    EXPECT_EQ(shownGroups, QStringList({"Quoralis : Version : 1.64.05.24"}));
    EXPECT_EQ(notes, "- ระบบอ่าน Qrcode \n- ระบบนำเข้า สลากกินแบ่ง\n- ระบบแสดงภาพ สลากกินแบ่ง");
    // Cleared so the core screens registered here don't reach later tests.
    ClearScreenRegistry();
}
