/*
 * Checks how the regional format letters become Qt display formats, and that new date and time
 * edits take the settings in force when they are created. Tests may change the process-wide
 * regional settings, so TearDown restores the Thai defaults.
 */
#include "core/date_edits.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* ours;
    const char* qt;
};

class DateEdits : public testing::Test {
protected:
    void TearDown() override { SetRegionalSettings(ThaiRegionalSettings()); }
};

} // namespace

TEST_F(DateEdits, TranslatesTheFormatLettersIntoQtDisplayFormats) {
    RegionalSettings settings = ThaiRegionalSettings();
    settings.dateSeparator = u'-';
    settings.timeSeparator = u'.';
    // The separators '-' and '.' show where the settings replace '/' and ':'. 'ddddd' becomes a
    // whole date, here d-M-yyyy.
    const FormatCase cases[] = {
        {"d/M/yyyy", "d-M-yyyy"},
        {"dd/mm/yy", "dd-MM-yy"},
        {"dddd d mmmm e", "dddd d MMMM yyyy"},
        {"ee-MMM-dd", "yy-MMM-dd"},
        {"h:mm:ss", "H.mm.ss"},
        {"hh:nn AM/PM", "hh.mm AP"},
        {"h:nn ampm", "h.mm AP"},
        {"hh:nn:ss.zzz", "HH.mm.ss.zzz"},
        {"'at' h o'clock", "'at 'H' oclock'"},
        {"yyyymmdd", "yyyyMMdd"},
        {"ddddd", "d-M-yyyy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtDisplayFormat(QString::fromUtf8(c.ours), settings), QString::fromUtf8(c.qt)) << c.ours;
}

TEST_F(DateEdits, ShowTheRegionalFormatsInForceWhenCreated) {
    SetShortDateFormat("dd/mm/yyyy");
    const RegionalDateEdit date;
    EXPECT_EQ(date.displayFormat(), "dd/MM/yyyy");
    EXPECT_TRUE(date.calendarPopup());
    const RegionalTimeEdit time;
    EXPECT_EQ(time.displayFormat(), "H:mm:ss");
}
