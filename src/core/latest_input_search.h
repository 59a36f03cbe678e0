#pragma once
// A search that the operator's input starts (a typed text, a changed date). The data routines let
// pending messages run before each query, so keys typed meanwhile ask for the search again while it
// runs. It never runs inside itself: a request meanwhile is noted, and when the running search ends it
// runs once more, reading the input anew, until no request came meanwhile; the list then belongs to
// the input as it stands. Errors go to the error box, and the search still runs for the newest input.
#include <functional>

class LatestInputSearch {
public:
    explicit LatestInputSearch(std::function<void()> search) : m_search(std::move(search)) {}
    LatestInputSearch(const LatestInputSearch&) = delete;
    LatestInputSearch& operator=(const LatestInputSearch&) = delete;

    // Runs the search now, or, while it runs, once more after it.
    void request();
    bool running() const { return m_running; }

private:
    std::function<void()> m_search;
    bool m_running = false;
    bool m_again = false;
};
