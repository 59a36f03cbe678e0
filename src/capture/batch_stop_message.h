#pragma once
// The notices of a capture batch that was not filed: a stopped batch writes no page, and the operator
// mends the page or file named and processes the same view again.
#include <QString>

// page: the page the batch stopped at, counted from 0; origin: the file the page was loaded from, empty
// for a scanned page; pageCount: the pages of the batch, all still in the view; detail: why, shown last.
QString BatchStoppedMessage(int page, const QString& origin, int pageCount, const QString& detail);

// A batch whose planned files could not be written.
QString BatchNotWrittenMessage(int pageCount, const QString& detail);
