#pragma once
// Ticket files for the review tests: small page-file TIFFs whose pages tell by their width which page
// they are (page label n is 40 + n pixels wide).
#include "tests/platform/imaging/test_pages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The ticket file in the page-file format with one page per label.
void WriteTicketFile(const QString& path, const QList<int>& labels);
// The same pages in a lossless TIFF, which is not in the page-file format.
void WriteLosslessTicketFile(const QString& path, const QList<int>& labels);
// The labels of the file's pages; empty when it cannot be read.
QList<int> PageLabels(const QString& path);
// Whether every page of the file is in the page-file format.
bool AllPagesInPageFileFormat(const QString& path);
