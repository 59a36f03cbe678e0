/*
 * Ends a shown dialog the way an operator would: a click on a named button, a window close or the
 * Escape key. It then checks that the dialog is hidden. EndingName gives each ending a label for
 * failure messages.
 */
#include "tests/core/dialog_driver.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

int EndDialog(QDialog& form, const DialogEnding& ending) {
    form.show();
    switch (ending.by) {
    case CloseBy::Button:
        // A missing button is reported as a test failure instead of crashing; the visibility check
        // below then fails too, because the form stays shown.
        if (auto* button = form.findChild<QPushButton*>(QString::fromLatin1(ending.button)))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            ADD_FAILURE() << "no button " << ending.button;
        break;
    case CloseBy::CloseWindow:
        form.close();
        break;
    case CloseBy::Escape:
        QTest::keyClick(&form, Qt::Key_Escape);
        break;
    }
    EXPECT_FALSE(form.isVisible()) << EndingName(ending).toStdString();
    // result() is read after the ending, so a button that accepts or rejects the form gives that
    // code here.
    return form.result();
}

QString EndingName(const DialogEnding& ending) {
    switch (ending.by) {
    case CloseBy::Button:
        return QString::fromLatin1(ending.button);
    case CloseBy::CloseWindow:
        return QStringLiteral("close");
    case CloseBy::Escape:
        return QStringLiteral("escape");
    }
    return {};
}
