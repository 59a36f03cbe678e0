#pragma once
// Printing of the PDF view and of the page view: the viewer's A4 printing link, the 2 x 2 thumbnail
// sheets and, in the photo printing wizard's place, each page once on a sheet of its own. The
// dialogs go through ExecModal, so tests can script them.
#include <QByteArray>
#include <QImage>
#include <QList>

class QPrinter;
class QWidget;

// Every page of the PDF (or the printer's page range) on a sheet: centred both ways, portrait or
// landscape as the page is, scaled to fit the printable area. The pages go to the printer as drawing
// (their images at their own resolution), not as a screen rendering. Throws std::runtime_error when
// the PDF cannot be read or the printer refuses a page.
void PrintPdfDocument(const QByteArray& pdf, QPrinter& printer);
// The viewer's print action: a print dialog on A4 paper, then PrintPdfDocument. False when cancelled.
bool PrintPdfThroughDialog(const QByteArray& pdf, QWidget* parent);

// 2 columns and 2 rows of page thumbnails a sheet, from the top left: half-inch margins on all sides
// and half an inch between them, each page fitted and centred in its cell, flat, without text.
void PrintThumbnailSheets(const QList<QImage>& pages, QPrinter& printer);
// The page view's "Print": the thumbnail sheets in a print preview, task name "Thumbnails".
void ShowThumbnailPrintPreview(const QList<QImage>& pages, QWidget* parent);

// Each page once, a sheet each, placed as PrintPdfDocument places them.
void PrintEachPageOnce(const QList<QImage>& pages, QPrinter& printer);
// In the print wizard's place: a print dialog, then PrintEachPageOnce. False when cancelled.
bool PrintPagesThroughDialog(const QList<QImage>& pages, QWidget* parent);
