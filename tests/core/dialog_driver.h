#pragma once
// Drives a modal form in a test: shows it, ends it in one of the ways an operator can, returns its result.
#include <QDialog>
#include <QString>

enum class CloseBy { Button, CloseWindow, Escape };

struct DialogEnding {
    CloseBy by = CloseBy::Button;
    const char* button = ""; // objectName of the button for CloseBy::Button
};

// Shows the form (not modally), ends it and returns QDialog::result().
int EndDialog(QDialog& form, const DialogEnding& ending);

QString EndingName(const DialogEnding& ending);
