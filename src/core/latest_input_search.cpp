/*
 * Runs m_search under GuardHandler and repeats it while a request arrived during the run; the
 * scope guard clears m_running even when the search throws.
 */
#include "core/latest_input_search.h"

#include "platform/ui/dialog_service.h"

#include <QScopeGuard>

void LatestInputSearch::request() {
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    do {
        m_again = false;
        GuardHandler(m_search);
    } while (m_again);
}
