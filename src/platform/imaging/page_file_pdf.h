#pragma once
// The stored-pages PDF of a page file, made by threads in turn: a page's JPEG strips are joined into the
// grey stream the PDF takes without decoding them, so the PDF shows the pixels of the page file; a page
// whose strips do not join that way is decoded and encoded once.
#include "platform/imaging/pdf_writer.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// Every page of the TIFF file, in order, one PdfPageForm::StoredPages page each; progress receives the
// percentage done after each page written. Throws TiffError or std::runtime_error for a page that cannot
// be read or written.
QByteArray PageFilePdf(const QString& path, int threads, const std::function<void(int)>& progress = {});

// The same pages as the writer takes them, for a document of several page files.
std::vector<PdfPageSource> PageFilePdfPages(const QString& path, int threads);
