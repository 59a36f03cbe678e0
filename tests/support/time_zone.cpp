/*
 * Swaps TZ for a zone and back, calling tzset each time so C time functions follow.
 */
#include "tests/support/time_zone.h"

#include <QtGlobal>

#include <ctime>

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (qEnvironmentVariableIsSet("TZ"))
        m_before = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_before)
        qputenv("TZ", *m_before);
    else
        qunsetenv("TZ");
    tzset();
}
