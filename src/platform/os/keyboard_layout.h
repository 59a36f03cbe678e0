#pragma once
// Switching the keyboard between Thai and English. On an X display whose XKB layouts include a Thai
// ("th") and a US English ("us") layout the XKB group is locked to the chosen one; elsewhere the
// request is only recorded.
#include <QByteArray>
#include <QString>

#include <optional>

// XKB group index of the Thai and of the US English layout; -1 when the desktop has none.
extern int ThaiKeyboardLayout;
extern int EnglishKeyboardLayout;

enum class KeyboardLanguage { Thai, English };

struct KeyboardLayoutGroups {
    int thai = -1;
    int english = -1;
};

// Finds the groups in the value of the root window's "_XKB_RULES_NAMES" property: the texts rules,
// model, layouts ("us,th"), variants and options, each ended by a NUL.
KeyboardLayoutGroups FindKeyboardLayoutGroups(const QByteArray& rulesNames);

// Reads the layouts of the X display into ThaiKeyboardLayout and EnglishKeyboardLayout.
void LoadKeyboardLayouts();

// "THAI" in any letter case chooses Thai, any other text English. Errors are swallowed.
void SetKeyboardLanguage(const QString& language);

// The language of the last SetKeyboardLanguage call, if any.
std::optional<KeyboardLanguage> LastKeyboardLanguageRequest();
