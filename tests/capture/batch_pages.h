#pragma once
// The pages of a capture batch told apart by their pixels, and their removal through the page view, for
// the tests that process a batch a second time.
#include <QImage>
#include <QList>
#include <QString>

class MultiPageView;
class QAction;

// The sheet with a black square of its own near its bottom edge, placed by mark (0 to 5), away from the
// codes of a ticket or an inpatient page.
QImage StampedSheet(QImage sheet, int mark);

// The page file holds one page for each sheet, in order, each decoded by libtiff nearer to its own
// sheet than to any other of them and close to it.
void ExpectStoredPages(const QString& path, const QList<QImage>& sheets);

// Selects the page with a click on its thumbnail and chooses the removing item from the view's menu.
void RemoveViewPage(MultiPageView& view, QAction* remove, int index);
