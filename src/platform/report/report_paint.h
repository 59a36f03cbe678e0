#pragma once
// Draws generated pages on any paint device: the painter's device units per micrometre give the scale.
#include "platform/report/report_document.h"

#include <QImage>
#include <QPageLayout>

class QPainter;

void PaintReportPage(QPainter& painter, const ReportPageOut& page, double unitsPerUm);

// The page as an image at the given resolution, on white.
QImage RenderReportPage(const ReportPageOut& page, double dpi);
// The same into an image of the given pixel size.
QImage RenderReportPage(const ReportPageOut& page, double dpi, QSize pixels);

// The paper of the document, without margins (the layout places everything from the paper's corner).
QPageLayout ReportPageLayout(const ReportPage& page);

// Pixels per inch of the screen, 96 without one.
double ScreenPixelsPerInch();
