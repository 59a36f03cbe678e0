/*
 * Table-driven tests for the string helpers: splitting with a piece limit, picking a
 * colon-separated item, escaping SQL text, formatting a citizen id, replacing text and making a
 * GUID. Each table is looped over, and a failing row prints its input so it can be found.
 */
#include "platform/os/text_helpers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// A leading or inner delimiter keeps its empty piece, but a trailing one adds none. A maximum
// above zero makes at most maximum-1 cuts and leaves the rest whole, and a negative maximum gives
// no pieces. An empty delimiter returns the text as one piece. "A" does not split "bab", so
// matching is case-sensitive.
TEST(TextHelpers, SplitText) {
    struct Case {
        const char* delimiter;
        const char* text;
        int maximum;
        QStringList expected;
    };
    const Case cases[] = {
        {",", "a,,b", 0, {"a", "", "b"}},
        {",", "a,b,", 0, {"a", "b"}},
        {",", "a,b,c", 2, {"a", "b,c"}},
        {",", ",a", 0, {"", "a"}},
        {",", "a,b,c", 1, {"a,b,c"}},
        {",", "a,b,", 2, {"a", "b,"}},
        {",", "", 0, {}},
        {",", "a,b", -1, {}},
        {"", "a,b", 0, {"a,b"}},
        {"::", "x::y::z", 0, {"x", "y", "z"}},
        {"A", "bab", 0, {"bab"}},
        {"|", "ก|ข", 0, {"ก", "ข"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitText(QString::fromUtf8(c.delimiter), QString::fromUtf8(c.text), c.maximum), c.expected)
            << c.text << " max " << c.maximum;
}

// Items are counted from 1, and a leading colon does not make an empty first item (":a:b" item 1
// is "a"). Index 0, an index past the last item, or empty text give a single space. An empty item,
// between colons or after a trailing colon, gives empty text.
TEST(TextHelpers, GetColonItem) {
    struct Case {
        const char* text;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"a:b:c", 2, "b"},
        {":a:b", 1, "a"},
        {"a::c", 2, ""},
        {"a:b", 3, " "},
        {"a:b:c", 11, " "},
        {"a:b:c", 0, " "},
        {"", 1, " "},
        {"a:b:c", 3, "c"},
        {"abc", 1, "abc"},
        {"ab:", 2, ""},
        {"a:b:c:d:e:f:g:h:i:j:k", 10, "j"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetColonItem(QString::fromUtf8(c.text), c.index), QString::fromUtf8(c.expected))
            << c.text << " #" << c.index;
}

// Backslash, single quote and double quote each get a backslash put before them, so \' becomes
// \\\'. Thai text passes unchanged.
TEST(TextHelpers, EscapeSqlText) {
    EXPECT_EQ(EscapeSqlText(R"(a\b'c"d)"), R"(a\\b\'c\"d)");
    EXPECT_EQ(EscapeSqlText(R"(\')"), R"(\\\')");
    EXPECT_EQ(EscapeSqlText("ไทย"), "ไทย");
}

// Only a bare 13-digit code is grouped: 1-4-5-2-1 by the plain form and 2-4-6-1 by the alt form.
// Twelve digits or empty input give empty text, and a code that already has dashes comes back as
// given.
TEST(TextHelpers, FormatCitizenId) {
    struct Case {
        const char* code;
        const char* plain;
        const char* alt;
    };
    const Case cases[] = {
        {"1234567890123", "1-2345-67890-12-3", "12-3456-789012-3"},
        {"123456789012", "", ""},
        {"1-2345-67890-12-3", "1-2345-67890-12-3", "1-2345-67890-12-3"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCitizenId(c.code), c.plain) << c.code;
        EXPECT_EQ(FormatCitizenIdAlt(c.code), c.alt) << c.code;
    }
}

// Replacement moves left to right and never rescans inserted text, so "aaa" with a to aa gives six
// a's, and "aaaa" with aa to b gives "bb". Matching is case-sensitive, and an empty old text
// leaves the input unchanged.
TEST(TextHelpers, ReplaceAllText) {
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* expected;
    };
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"aXa", "x", "y", "aXa"},  {"abab", "ab", "", ""},
        {"abc", "", "z", "abc"},      {"aaaa", "aa", "b", "bb"}, {"วันที่ :d1", ":d1", "1", "วันที่ 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAllText(QString::fromUtf8(c.text), QString::fromUtf8(c.oldText),
                                 QString::fromUtf8(c.newText)),
                  QString::fromUtf8(c.expected))
            << c.text;
}

// The GUID must be upper-case hex in 8-4-4-4-12 groups inside braces, and two calls must differ.
TEST(TextHelpers, GetNewGuid) {
    const QString a = GetNewGuid();
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                    .match(a)
                    .hasMatch())
        << a.toStdString();
    EXPECT_NE(a, GetNewGuid());
}
