/*
 * Tests FindKeyboardLayoutGroups on raw rule-name bytes and tests the recording of
 * SetKeyboardLanguage when no X display is present.
 */
#include "platform/os/keyboard_layout.h"

#include <gtest/gtest.h>

TEST(KeyboardLayout, FindsThaiAndUsGroups) {
    struct Case {
        QByteArray rulesNames;
        int thai;
        int english;
    };
    // Each case is a set of NUL-separated fields whose third is the comma-separated layout list,
    // and the expected values are the positions of "th" and "us" in that list, or -1. The explicit
    // lengths keep the embedded NULs, which a plain const char* constructor would stop at.
    const Case cases[] = {
        {QByteArray("evdev\0pc105\0us,th\0,\0grp:alt_shift_toggle\0", 41), 1, 0},
        {QByteArray("evdev\0pc105\0th,us\0\0\0", 20), 0, 1},
        {QByteArray("evdev\0pc105\0de\0\0\0", 17), -1, -1},
        {QByteArray("evdev\0pc105\0gb,th,us\0\0\0", 23), 1, 2},
        {QByteArray(), -1, -1},
    };
    for (const auto& c : cases) {
        const KeyboardLayoutGroups groups = FindKeyboardLayoutGroups(c.rulesNames);
        EXPECT_EQ(groups.thai, c.thai) << c.rulesNames.toStdString();
        EXPECT_EQ(groups.english, c.english) << c.rulesNames.toStdString();
    }
}

TEST(KeyboardLayout, RecordsTheRequestWithoutAnXDisplay) {
    // With no X display, LoadKeyboardLayouts finds no groups, so both indexes stay -1.
    LoadKeyboardLayouts();
    EXPECT_EQ(ThaiKeyboardLayout, -1);
    EXPECT_EQ(EnglishKeyboardLayout, -1);
    struct Case {
        const char* language;
        KeyboardLanguage expected;
    };
    // Only "thai" in any letter case selects Thai; anything else, including the empty string and
    // "THAI " with a trailing space, is recorded as English.
    const Case cases[] = {
        {"thai", KeyboardLanguage::Thai},     {"ENGLISH", KeyboardLanguage::English},
        {"Thai", KeyboardLanguage::Thai},     {"", KeyboardLanguage::English},
        {"THAI ", KeyboardLanguage::English},
    };
    for (const auto& c : cases) {
        SetKeyboardLanguage(c.language);
        EXPECT_EQ(LastKeyboardLanguageRequest(), c.expected) << c.language;
    }
}
