#pragma once
// Records every message box of a test and answers with scripted results.
// A box that nothing scripted fails the test at once and answers Cancel (or OK when that is the only button).
#include "platform/ui/dialog_service.h"

#include <QList>
#include <QStringList>

class DialogRecorder : public DialogHandler {
public:
    int handle(const DialogRequest& request) override;

    // Queues the answer of the next box.
    void answer(int result);
    // Boxes whose only button is OK are answered without a script.
    void acceptMessages(bool accept = true) { m_acceptMessages = accept; }

    const QList<DialogRequest>& requests() const { return m_requests; }
    QStringList texts() const;
    void clear();

private:
    QList<DialogRequest> m_requests;
    QList<int> m_answers;
    bool m_acceptMessages = false;
};

// The recorder of the running test.
DialogRecorder& Dialogs();
void InstallTestDialogRecorder();
void RemoveTestDialogRecorder();
