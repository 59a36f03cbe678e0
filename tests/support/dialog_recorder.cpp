/*
 * A DialogHandler held in one global for the running test: Install creates it and registers it,
 * handle records each box and answers from the scripted queue first, and Remove unregisters it
 * before destroying it. Dialogs() is usable only between those two calls.
 */
#include "tests/support/dialog_recorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<DialogRecorder> g_recorder;
}

// Answer order: a queued answer wins, then an OK-only box when acceptMessages is on; anything else
// adds a test failure.
int DialogRecorder::handle(const DialogRequest& request) {
    m_requests.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    const bool okOnly = request.buttons == MsgDlgButtons(mbOK);
    if (okOnly && m_acceptMessages)
        return mrOk;
    ADD_FAILURE() << "unscripted message box: " << request.text.toStdString();
    return okOnly ? mrOk : mrCancel;
}

void DialogRecorder::answer(int result) { m_answers.append(result); }

QStringList DialogRecorder::texts() const {
    QStringList list;
    for (const auto& r : m_requests)
        list.append(r.text);
    return list;
}

void DialogRecorder::clear() {
    m_requests.clear();
    m_answers.clear();
}

// Dereferences the global, so it must not be called before InstallTestDialogRecorder or after
// RemoveTestDialogRecorder.
DialogRecorder& Dialogs() { return *g_recorder; }

void InstallTestDialogRecorder() {
    g_recorder = std::make_unique<DialogRecorder>();
    SetDialogHandler(g_recorder.get());
}

void RemoveTestDialogRecorder() {
    // The handler is cleared before the recorder is freed, so no box can reach a deleted object.
    SetDialogHandler(nullptr);
    g_recorder.reset();
}
