#pragma once
// The process-wide statement monitor: every monitored connection reports its events to the
// listeners synchronously, on the thread that sends the statement.
#include <QString>
#include <functional>

enum class MonitorEventKind { Connect, Disconnect, Execute };

struct MonitorEvent {
    MonitorEventKind kind = MonitorEventKind::Execute;
    QString connectionName;
    // Execute: the statement text as sent, its values included. Connect: server and database, never
    // credentials.
    QString message;
    // Empty when the statement or connect succeeded, else the server's error text.
    QString error;
};

class StatementMonitor {
public:
    using Listener = std::function<void(const MonitorEvent&)>;

    static StatementMonitor& instance();

    // Returns an id for RemoveListener.
    int addListener(Listener listener);
    void removeListener(int id);
    bool hasListeners() const { return !m_listeners.empty(); }
    // A listener's exception reaches the code that sent the statement.
    void report(const MonitorEvent& event);

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> m_listeners;
    int m_nextId = 1;
};

// Listens while it lives.
class MonitorSubscription {
public:
    explicit MonitorSubscription(StatementMonitor::Listener listener)
        : m_id(StatementMonitor::instance().addListener(std::move(listener))) {}
    ~MonitorSubscription() { StatementMonitor::instance().removeListener(m_id); }
    MonitorSubscription(const MonitorSubscription&) = delete;
    MonitorSubscription& operator=(const MonitorSubscription&) = delete;

private:
    int m_id;
};
