/*
 * Routes every message, confirmation and error box through one function. That function asks the
 * installed DialogHandler when there is one, and otherwise shows a real QMessageBox. The real box
 * turns the requested button flags into standard buttons, then turns the pressed button back into
 * a modal result through the same table. Exceptions caught at handler boundaries arrive here and
 * are shown as an error box with their what() text.
 */
#include "platform/ui/dialog_service.h"

#include "platform/ui/modal_screens.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <exception>

namespace {

// This is not deleted here. The caller keeps the handler alive until it is replaced or cleared
// through SetDialogHandler.
DialogHandler* g_handler = nullptr;

QMessageBox::Icon iconFor(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning:
        return QMessageBox::Warning;
    case MsgDlgType::Error:
        return QMessageBox::Critical;
    case MsgDlgType::Information:
        return QMessageBox::Information;
    case MsgDlgType::Confirmation:
        return QMessageBox::Question;
    case MsgDlgType::Custom:
        break;
    }
    // Custom requests get a box with no icon.
    return QMessageBox::NoIcon;
}

struct ButtonMap {
    MsgDlgBtn button;
    QMessageBox::StandardButton standard;
    int result;
};

// Each row links a request flag, the box's button and the result returned. mbAll is shown as Yes
// to All and answers mrAll.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrAll},
};

// Texts break lines with CR LF or a lone CR as well; the box needs LF.
QString displayText(QString text) {
    // CR LF is replaced before a lone CR, so each pair becomes one LF and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    return text;
}

int showRealBox(const DialogRequest& request) {
    // The box's title is the application's display name.
    QMessageBox box(iconFor(request.type), QApplication::applicationDisplayName(), displayText(request.text));
    for (const auto& b : kButtons)
        if (request.buttons.testFlag(b.button))
            box.addButton(b.standard);
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& b : kButtons)
        if (b.standard == chosen)
            return b.result;
    // A pressed button not found in the table gives mrCancel when Cancel was offered, and mrNone
    // otherwise.
    return request.buttons.testFlag(mbCancel) ? mrCancel : mrNone;
}

int dispatch(const DialogRequest& request) {
    // An installed handler takes priority, so no real box appears while one is set.
    return g_handler ? g_handler->handle(request) : showRealBox(request);
}

} // namespace

void SetDialogHandler(DialogHandler* handler) { g_handler = handler; }

DialogHandler* CurrentDialogHandler() { return g_handler; }

void ShowMessage(const QString& text) { dispatch({DialogKind::Message, text, MsgDlgType::Custom, mbOK}); }

int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons) {
    return dispatch({DialogKind::MessageDlg, text, type, buttons});
}

void ShowErrorBox(const QString& text) { dispatch({DialogKind::ErrorBox, text, MsgDlgType::Error, mbOK}); }

void ShowExceptionBox(const std::exception_ptr& error) {
    try {
        // The exception is rethrown so its type can be tested. Anything not derived from
        // std::exception shows "Unknown error".
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unknown error"));
    }
}

QString ChooseDirectory(QWidget* parent, const QString& caption, const QString& start) {
    QFileDialog dialog(parent, caption, start);
    // Uses the Qt dialog rather than the platform one, and lets only folders be chosen.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // Both a rejected dialog and an empty selection give an empty string.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
