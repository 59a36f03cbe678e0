#pragma once
// The one replaceable clock for times that go into names and rows.
#include <QDateTime>

#include <functional>

QDateTime ClockNow();
// Tests fix the time; an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);
