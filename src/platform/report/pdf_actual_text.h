#pragma once
// Gives the text objects of a PDF the text that was drawn. A PDF engine that maps each shaped glyph
// back through the font's character map loses what shaping changed (Thai tone marks lowered into
// private-use glyphs, sara am split and reordered); a span with an ActualText around each text object
// restores it for text extraction, search and copying, and leaves the drawing as it was. For readers
// that take the text from the glyphs alone, the fonts' ToUnicode maps name the Thai characters that the
// shifted glyphs draw (pdf_thai_to_unicode.h).
#include <QList>
#include <QString>
#include <QStringList>

// Marks the k-th text object (BT ... ET) of page n of the file with runs[n][k]. A page whose count of
// text objects differs from its count of runs keeps its text as it is; the fonts' maps are mended on
// every page. Throws ReportError.
void AddPdfActualText(const QString& path, const QList<QStringList>& runs);
