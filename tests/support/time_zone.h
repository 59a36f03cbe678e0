#pragma once
// Sets the process's time zone (TZ) for a test and puts the one before back.
#include <QByteArray>

#include <optional>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<QByteArray> m_before;
};
