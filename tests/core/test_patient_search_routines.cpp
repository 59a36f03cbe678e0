/*
 * Tests the helpers behind the finder that need no window or database: the check digit of a
 * 13-digit Thai citizen ID, zero padding on the left, and where a popup of a given size goes
 * relative to its parent within a screen rectangle.
 */
#include "core/patient_search_routines.h"
#include "core/popup_placement.h"

#include <gtest/gtest.h>

namespace {

struct IdCase {
    const char* text;
    bool valid;
};

struct PadCase {
    const char* text;
    int length;
    const char* padded;
};

struct PlacementCase {
    const char* edge;
    QRect parent;
    QPoint topLeft;
};

} // namespace

TEST(ThaiCitizenId, ChecksTheLastDigit) {
    // For 1101700230074, the first twelve digits times weights 13 down to 2 sum to 139. Since 139
    // mod 11 is 7, the check digit is 11 - 7 = 4. Dashes or spaces in any grouping are ignored,
    // but 12 or 14 digits, a letter or Thai digits fail.
    const IdCase cases[] = {
        {"1101700230074", true},
        {"1101700230075", false},
        {"1-1017-00230-07-4", true},
        {"1 1017 00230 07 4", true},
        {"11-0170-023007-4", true},
        // weighted sum mod 11 = 1: 11 - 1 = 10, check digit 0
        {"1101700230040", true},
        {"1101700230041", false},
        // weighted sum mod 11 = 0: 11 - 0 = 11, check digit 1
        {"1101700230091", true},
        {"1101700230090", false},
        {"110170023007", false},
        {"11017002300740", false},
        {"11017002300x4", false},
        {"110170023007x", false},
        {"", false},
        {"๑๑๐๑๗๐๐๒๓๐๐๗๔", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidThaiCitizenId(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(PadLeftZero, PadsShortTextsOnly) {
    // Texts already at or past the length, and lengths of 0 or less, come back unchanged.
    const PadCase cases[] = {
        {"7", 4, "0007"}, {"12345", 4, "12345"}, {"1234", 4, "1234"},
        {"", 2, "00"},    {"12", 0, "12"},       {"5", -3, "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadLeftZero(c.text, c.length), c.padded) << c.text << " " << c.length;
}

TEST(PopupPlacement, DropsUnderTheParentAndFlipsAtTheScreenEdges) {
    const QRect screen(0, 0, 1024, 768);
    const QSize window(300, 200);
    // The popup goes 2 pixels under the parent: 100 + 24 + 2 = 126. If 200 more would pass 768, it
    // flips above, to 700 - 200 - 2 = 498. Past the right edge, its right side meets the parent's
    // left, at 900 - 300 = 600. If neither side fits, or x falls off the left, it is kept 10 in
    // from the edge. At y 542, 568 + 200 is exactly 768, which still fits.
    const PlacementCase cases[] = {
        {"room below and right", {100, 100, 150, 24}, {100, 126}},
        {"bottom", {100, 700, 150, 24}, {100, 498}},
        {"right", {900, 100, 150, 24}, {600, 126}},
        {"bottom and right", {900, 700, 150, 24}, {600, 498}},
        {"top: neither below nor above", {100, 150, 150, 500}, {100, 10}},
        {"left: parent off the left edge", {-50, 100, 150, 24}, {10, 126}},
        {"exactly fits at the bottom", {100, 542, 150, 24}, {100, 568}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceUnderParent(c.parent, window, screen), c.topLeft) << c.edge;

    // Flipped past the left edge of a narrow screen
    EXPECT_EQ(PlaceUnderParent({250, 100, 150, 24}, window, {0, 0, 500, 768}), QPoint(10, 126));
    // A second screen to the right of the first one
    EXPECT_EQ(PlaceUnderParent({1100, 100, 150, 24}, window, {1024, 0, 1280, 1024}), QPoint(1100, 126));
    // A parent left of the second screen's edge puts the popup at 1024 + 10 = 1034.
    EXPECT_EQ(PlaceUnderParent({1000, 100, 150, 24}, window, {1024, 0, 1280, 1024}), QPoint(1034, 126));
}
