/*
 * Stamps sheets so that each can be told apart, compares a stored page file with the sheets it
 * should hold, and removes a page through the view's thumbnail and context menu.
 */
#include "tests/capture/batch_pages.h"

#include "platform/imaging/multi_page_view.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/platform/imaging/test_pages.h"
#include "tests/support/widget_parts.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int StampSize = 120;
constexpr int StampMarks = 6;
// Well above the difference JPEG quality 50 leaves on these pages, well below that of a missing square.
constexpr double SameSheet = 1.5;

} // namespace

QImage StampedSheet(QImage sheet, int mark) {
    // Six slots share the width left beside one square, each square at the middle of its slot: for
    // a width of 1200 the step is 180, mark 0 sits at x 90 and mark 5 at 990, ending at 1110.
    const int step = (sheet.width() - StampSize) / StampMarks;
    QPainter painter(&sheet);
    painter.fillRect(step * mark + step / 2, sheet.height() - StampSize - 50, StampSize, StampSize,
                     Qt::black);
    return sheet;
}

void ExpectStoredPages(const QString& path, const QList<QImage>& sheets) {
    SCOPED_TRACE(path.toStdString());
    const QList<QImage> stored = DecodedGreyPages(path);
    // ASSERT stops before the loop would index past the shorter list.
    ASSERT_EQ(stored.size(), sheets.size());
    for (int i = 0; i < stored.size(); ++i) {
        ASSERT_EQ(stored[i].size(), sheets[i].size()) << "page " << i;
        const double own = MeanGreyDifference(stored[i], sheets[i]);
        EXPECT_LT(own, SameSheet) << "page " << i;
        for (int j = 0; j < sheets.size(); ++j) {
            // Only sheets of the stored page's size are compared.
            if (j != i && sheets[j].size() == stored[i].size()) {
                EXPECT_LT(own, MeanGreyDifference(stored[i], sheets[j])) << "page " << i << " against " << j;
            }
        }
    }
}

void RemoveViewPage(MultiPageView& view, QAction* remove, int index) {
    // Brought into view first, so that the thumbnail's rectangle lies on the viewport.
    view.centreOn(index);
    const QPoint at = view.thumbnailRect(index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    // The click must have made this page current, since the menu item acts on the current page.
    ASSERT_EQ(view.pages().current(), index);
    ASSERT_TRUE(ChooseFromContextMenu(*view.viewport(), at, remove));
}
