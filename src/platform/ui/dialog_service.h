#pragma once
// The one way the program shows message boxes. Tests install a handler that records and answers.
#include <QFlags>
#include <QString>

class QWidget;

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum MsgDlgBtn {
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbAll = 0x80,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

// Modal results, with the values screens compare against.
enum ModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8
};

enum class DialogKind { Message, MessageDlg, ErrorBox };

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    QString text;
    MsgDlgType type = MsgDlgType::Information;
    MsgDlgButtons buttons = mbOK;
};

class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // Returns the modal result of the box.
    virtual int handle(const DialogRequest& request) = 0;
};

// nullptr restores the real boxes.
void SetDialogHandler(DialogHandler* handler);
DialogHandler* CurrentDialogHandler();

void ShowMessage(const QString& text);
int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons);
// The application's error box, shown where a handler catches an exception.
void ShowErrorBox(const QString& text);
// Runs the body; an exception becomes the error box. For slot and event-handler boundaries.
template <typename F> void GuardHandler(F&& body);
// A slot for connect() that runs the body through GuardHandler.
template <typename F> auto Guarded(F body);

void ShowExceptionBox(const std::exception_ptr& error);

// The folder chosen in a folder dialog that opens at start; empty when the operator cancels. The
// dialog runs through ExecModal, so tests answer it as a modal "QFileDialog".
QString ChooseDirectory(QWidget* parent, const QString& caption, const QString& start);

template <typename F> void GuardHandler(F&& body) {
    try {
        body();
    } catch (...) {
        ShowExceptionBox(std::current_exception());
    }
}

template <typename F> auto Guarded(F body) {
    return [body = std::move(body)] { GuardHandler(body); };
}
