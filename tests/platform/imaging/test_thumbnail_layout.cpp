/*
 * Checks the thumbnail layouts, which turn a view width, a one-column flag and a grid choice into
 * a ThumbnailLayout, or into none for a grid outside 1 to 5 when not in one column.
 */
#include "platform/imaging/thumbnail_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ThumbnailLayoutTest, GridLayoutRules) {
    struct Case {
        int viewWidth;
        bool oneColumn;
        int grid;
        std::optional<ThumbnailLayout> expected;
    } cases[] = {
        // V x 0.77 with the halves going to the even neighbour: 38.5, 115.5, 192.5, 269.5.
        {78, true, 3, ThumbnailLayout{1, 50, 38}},
        {178, true, 3, ThumbnailLayout{1, 150, 116}},
        {278, false, 1, ThumbnailLayout{1, 250, 192}},
        {378, false, 1, ThumbnailLayout{1, 350, 270}},
        {1028, true, 0, ThumbnailLayout{1, 1000, 770}},
        {129, true, 3, ThumbnailLayout{1, 101, 78}},
        {10, true, 3, ThumbnailLayout{1, 1, 1}},
        {1028, false, 2, ThumbnailLayout{2, 500, 550}},
        {1028, false, 3, ThumbnailLayout{3, 333, 450}},
        {1028, false, 4, ThumbnailLayout{4, 250, 350}},
        {1028, false, 5, ThumbnailLayout{5, 200, 250}},
        {78, false, 4, ThumbnailLayout{4, 12, 350}},
        {58, false, 4, ThumbnailLayout{4, 8, 350}},
        {1028, false, 0, std::nullopt},
        {1028, false, 6, std::nullopt},
    };
    // In one column the grid is ignored and the second value is the width less 28, at least 1: 178
    // gives 150. In a grid that width is shared and rounded half to even (50 / 4 = 12.5 gives 12,
    // 30 / 4 = 7.5 gives 8), while the grid alone sets the third value.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewWidth << " " << c.oneColumn << " " << c.grid);
        EXPECT_EQ(GridThumbnailLayout(c.viewWidth, c.oneColumn, c.grid), c.expected);
    }
}

TEST(ThumbnailLayoutTest, FourColumnVariant) {
    EXPECT_EQ(FourColumnThumbnailLayout(178, true), (ThumbnailLayout{1, 150, 116}));
    // Past one column the layout is fixed at four columns, whatever the width.
    EXPECT_EQ(FourColumnThumbnailLayout(178, false), (ThumbnailLayout{4, 250, 250}));
    EXPECT_EQ(FourColumnThumbnailLayout(2000, false), (ThumbnailLayout{4, 250, 250}));
}

} // namespace
