/*
 * Holds the program-wide regional settings as a read-only shared object that each change replaces
 * whole. Each thread keeps its own pointer to it with the change count it saw; it reads the atomic
 * count without the lock and takes the mutex only when the count has moved. Setters swap in the
 * new object under the mutex and then raise the count, so a reference from RegionalSettingsInForce
 * holds on its thread until that thread reads the settings after a change.
 */
#include "platform/os/regional_settings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace {

std::mutex g_mutex;
// Counts the changes, so that a thread sees without the lock whether its last snapshot still holds.
std::atomic<std::uint64_t> g_changes{0};

// Replaced whole on a change, so that a snapshot taken before stays as it was.
std::shared_ptr<const RegionalSettings>& current() {
    // Starts from the Thai defaults, made on first use.
    static std::shared_ptr<const RegionalSettings> settings =
        std::make_shared<const RegionalSettings>(ThaiRegionalSettings());
    return settings;
}

// The settings this thread took last, taken again after a change.
struct Snapshot {
    // All ones, so the first read on a thread always takes the settings, because the count starts
    // at 0.
    std::uint64_t changes = ~std::uint64_t(0);
    std::shared_ptr<const RegionalSettings> settings;
};

Snapshot& threadSnapshot() {
    thread_local Snapshot last;
    // The acquire load pairs with the setters' release increment.
    if (last.changes != g_changes.load(std::memory_order_acquire)) {
        const std::lock_guard lock(g_mutex);
        last.settings = current();
        // Under the lock no setter can run in between, so this count belongs to the pointer just
        // copied.
        last.changes = g_changes.load(std::memory_order_relaxed);
    }
    return last;
}

} // namespace

RegionalSettings ThaiRegionalSettings() {
    RegionalSettings s;
    s.dateSeparator = QLatin1Char('/');
    s.timeSeparator = QLatin1Char(':');
    s.shortDateFormat = QStringLiteral("d/M/yyyy");
    s.longDateFormat = QStringLiteral("d mmmm yyyy");
    s.shortTimeFormat = QStringLiteral("h:mm");
    s.longTimeFormat = QStringLiteral("h:mm:ss");
    s.timeAMString = QStringLiteral("AM");
    s.timePMString = QStringLiteral("PM");
    s.currencyString = QStringLiteral("฿");
    s.thousandSeparator = QLatin1Char(',');
    s.shortMonthNames = {"ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.",
                         "ก.ค.", "ส.ค.", "ก.ย.", "ต.ค.",  "พ.ย.", "ธ.ค."};
    s.longMonthNames = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",  "เมษายน", "พฤษภาคม",  "มิถุนายน",
                        "กรกฎาคม", "สิงหาคม",  "กันยายน", "ตุลาคม",  "พฤศจิกายน", "ธันวาคม"};
    s.shortDayNames = {"อา.", "จ.", "อ.", "พ.", "พฤ.", "ศ.", "ส."};
    s.longDayNames = {"อาทิตย์", "จันทร์", "อังคาร", "พุธ", "พฤหัสบดี", "ศุกร์", "เสาร์"};
    return s;
}

// A copy that the caller keeps, unaffected by later changes.
RegionalSettings CurrentRegionalSettings() { return RegionalSettingsInForce(); }

const RegionalSettings& RegionalSettingsInForce() { return *threadSnapshot().settings; }

void SetRegionalSettings(const RegionalSettings& settings) {
    // Built before taking the lock, which keeps the locked part short.
    auto next = std::make_shared<const RegionalSettings>(settings);
    const std::lock_guard lock(g_mutex);
    current() = std::move(next);
    g_changes.fetch_add(1, std::memory_order_release);
}

void SetShortDateFormat(const QString& format) {
    const std::lock_guard lock(g_mutex);
    // Copy, change and replace happen under one lock, so two changes at once cannot lose each
    // other, and earlier snapshots keep their old format.
    auto next = std::make_shared<RegionalSettings>(*current());
    next->shortDateFormat = format;
    current() = std::move(next);
    g_changes.fetch_add(1, std::memory_order_release);
}
