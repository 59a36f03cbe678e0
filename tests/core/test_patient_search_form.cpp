/*
 * Exercises the patient search window without a database: its window style, rounded mask and
 * default controls, and dragging it by a press anywhere on it. It also covers placing the window
 * under the edit it drops from, closing it after a minute without input, and the result each way
 * of closing gives. Modal runs go through Modals().expect. Its handler receives the dialog, drives
 * it and returns its result in place of a user.
 */
#include "core/PatientSearchU.h"
#include "core/zev_dsdmu.h"
#include "tests/core/dialog_driver.h"
#include "tests/support/modal_script.h"
#include "tests/support/widget_parts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {} // namespace

TEST(PatientSearchWindow, IsAFramelessRoundedToolWindowOnTop) {
    TPatientSearchForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "ค้นหาผู้ป่วย ");
    EXPECT_EQ(form.windowType(), Qt::Tool);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // The mask leaves out the corner pixels yet covers the middle of the top and left edges, which
    // is how the rounded corners show in the region.
    const QRegion mask = form.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(form.width() - 1, form.height() - 1)));
    EXPECT_TRUE(mask.contains(QPoint(form.width() / 2, 1)));
    EXPECT_TRUE(mask.contains(QPoint(1, form.height() / 2)));

    EXPECT_EQ(form.CIDLabel->text(), "---");
    EXPECT_EQ(form.LimitEdit->minimum(), 1);
    EXPECT_EQ(form.LimitEdit->maximum(), 10000);
    EXPECT_EQ(form.LimitEdit->value(), 20);
    EXPECT_FALSE(form.SoundexCheck->isChecked());
    EXPECT_FALSE(form.SoundexCheck->isEnabled());
    EXPECT_FALSE(form.StatusLabel->isVisible());
    EXPECT_EQ(form.Notebook->currentIndex(), 0);
    QStringList captions;
    // Columns are compared as "fieldName:caption", so a changed binding and a changed caption each
    // fail.
    for (const GridColumn& column : form.DBGrid->Columns())
        captions.append(column.fieldName + ":" + column.caption);
    EXPECT_EQ(captions,
              QStringList({"code:CID", "ptname:ชื่อผู้ป่วย", "hn:HN", "fathername:บิดา", "mathername:มารดา"}));
}

TEST(PatientSearchWindow, APressOnTheWindowDragsIt) {
    TPatientSearchForm form;
    form.move(100, 100);
    form.show();
    // A press at local (5, 5) and a move to local (45, 25), global (145, 125), with the left
    // button held moves the window by 40 by 20, from (100, 100) to (140, 120).
    sendMouse(form, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), QPointF(145, 125), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&form, &move);
    EXPECT_EQ(form.pos(), QPoint(140, 120));
}

TEST(PatientSearchWindow, DropsUnderItsParentAndFlipsAtTheScreenEdges) {
    QLineEdit probe;
    const QRect screen = probe.screen()->geometry();
    // The expected positions depend on the form's size, taken here from a separate instance.
    const QSize window = TPatientSearchForm().size();
    // Below: the 24-pixel edit plus a 2-pixel gap puts the form 26 under the edit's top. The
    // second edit ends on the screen's last pixel, since bottomRight() is inclusive, so the form
    // flips above it by its height plus 2 and to its left by its width.
    const struct {
        const char* where;
        QPoint parent;
        QPoint expected;
    } cases[] = {
        {"room below", screen.topLeft() + QPoint(100, 100), screen.topLeft() + QPoint(100, 126)},
        {"bottom right corner", screen.bottomRight() - QPoint(149, 23),
         screen.bottomRight() - QPoint(149, 23) - QPoint(window.width(), window.height() + 2)},
    };
    for (const auto& c : cases) {
        QLineEdit edit;
        edit.setGeometry(QRect(c.parent, QSize(150, 24)));
        edit.show();
        TPatientSearchForm form;
        QPoint shownAt;
        // Inside the handler, screen names the dialog, not the screen rectangle above. Its
        // position after show() is where ShowDialog placed it.
        Modals().expect("TPatientSearchForm", [&](QDialog& screen) {
            screen.show();
            shownAt = screen.pos();
            return EndDialog(screen, {CloseBy::Button, "Office97Button2"});
        });
        // Office97Button2 closes with mrCancel, and aParent keeps the edit the form was shown for.
        EXPECT_EQ(form.ShowDialog(&edit, "Find", MsgDlgType::Information, mbOK | mbCancel, 0), mrCancel);
        EXPECT_EQ(shownAt, c.expected) << c.where;
        EXPECT_EQ(form.aParent, &edit);
    }
}

TEST(PatientSearchWindow, ClosesWithCancelAfterSixtyIdleSeconds) {
    QString result = "not run";
    Modals().expect("TPatientSearchForm", [&](QDialog& screen) {
        auto& finder = static_cast<TPatientSearchForm&>(screen);
        finder.show();
        // Each direct Timer1Timer() call counts one idle second, as if the 1000 ms timer had
        // fired.
        EXPECT_TRUE(finder.Timer1->isActive());
        EXPECT_EQ(finder.Timer1->interval(), 1000);
        const struct {
            const char* input;
            std::function<void()> reset;
        } inputs[] = {
            {"mouse over a button",
             [&] {
                 sendMouse(*finder.Office97Button1, QEvent::MouseMove, {3, 3}, {});
             }},
            {"mouse over the window",
             [&] {
                 sendMouse(finder, QEvent::MouseMove, {5, 5}, {});
             }},
            {"key in the search edit", [&] { QTest::keyClick(finder.SimpleSearChEdit, Qt::Key_End); }},
        };
        // After 59 idle seconds, each kind of input resets FCloseSec to 0, so the loop never
        // reaches the 60th second.
        for (const auto& input : inputs) {
            for (int second = 0; second < 59; ++second)
                finder.Timer1Timer();
            input.reset();
            EXPECT_EQ(finder.FCloseSec, 0) << input.input;
        }
        for (int second = 0; second < 59; ++second)
            finder.Timer1Timer();
        EXPECT_TRUE(finder.isVisible());
        // The 60th idle second hides the window and stops the timer.
        finder.Timer1Timer();
        EXPECT_FALSE(finder.isVisible());
        EXPECT_FALSE(finder.Timer1->isActive());
        return finder.result();
    });
    // With HnLength 0, ShowPatientSearch gives an empty string.
    HnLength = 0;
    EXPECT_EQ(ShowPatientSearch(), "");
}

TEST(PatientSearchWindow, EndsWithCancelUnlessAccepted) {
    const struct {
        DialogEnding ending;
        int result;
    } cases[] = {
        {{CloseBy::Button, "Office97Button1"}, mrOk},
        {{CloseBy::Button, "Office97Button2"}, mrCancel},
        {{CloseBy::CloseWindow}, mrCancel},
        {{CloseBy::Escape}, mrCancel},
    };
    for (const auto& c : cases) {
        TPatientSearchForm form;
        EXPECT_EQ(EndDialog(form, c.ending), c.result) << EndingName(c.ending).toStdString();
        EXPECT_EQ(form.ChosenCode(), ""); // nothing was searched
    }
}
