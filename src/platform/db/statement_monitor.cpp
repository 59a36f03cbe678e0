#include "platform/db/statement_monitor.h"

#include <algorithm>

StatementMonitor& StatementMonitor::instance() {
    static StatementMonitor monitor;
    return monitor;
}

int StatementMonitor::addListener(Listener listener) {
    m_listeners.push_back({m_nextId, std::move(listener)});
    return m_nextId++;
}

void StatementMonitor::removeListener(int id) {
    std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
}

void StatementMonitor::report(const MonitorEvent& event) {
    // A copy, so that a listener may add or remove listeners while it runs.
    const std::vector<Entry> listeners = m_listeners;
    for (const Entry& entry : listeners)
        entry.listener(event);
}
