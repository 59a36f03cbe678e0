#pragma once
// The pages of a page view written out: as a PDF of one of the writer's forms, or as a page file.
#include "platform/imaging/pdf_writer.h"

#include <QByteArray>
#include <QString>

#include <functional>

class PageList;

// Every page, in order, one PDF page each, sized from its pixels and resolution. progress receives
// the percentage done after each page.
QByteArray PagesPdf(const PageList& pages, PdfPageForm form, const std::function<void(int)>& progress = {});

// Every page, in order, as one page file written once (through a flushed temporary sibling), the pages
// put into the page-file format by encoder threads; pages already in it are copied unchanged.
void SavePagesAsPageFile(const PageList& pages, const QString& path);
