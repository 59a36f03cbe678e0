#pragma once
// Generated inpatient pages for the capture screen tests: white RGB pages with Code128 symbols made by
// zxing-cpp's writer. Pages are told apart by their size, which filing keeps.
#include "capture/ipd_batch_plan.h"
#include "tests/platform/imaging/test_pages.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QStringList>

// A white page of the size carrying a Code128 symbol of each code, one under the other from the top.
QImage Code128Page(QSize size, const QStringList& codes = {});

// The page sizes of a TIFF, in page order.
QList<QSize> TiffPageSizes(const QString& path);

// Waiting files of these names and page counts, none other.
IpdWaitingFiles WaitingFilesOf(const QMap<QString, int>& files = {});
