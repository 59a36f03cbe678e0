/*
 * Keeps one process-wide, replaceable clock. ClockNow calls it when one is set and otherwise reads
 * the system's local time.
 */
#include "platform/os/clock.h"

namespace {
std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime ClockNow() {
    const auto& clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock) { clockFunction() = std::move(clock); }
