#pragma once
// The save of a general document: its pages as one page file in the general work folder, its PDF in
// the row of its monthly table, and the page file moved into the backup folder tree.
#include <QString>

class PageList;
class Query;

// The general work folder: the temporary folder + "zevother/".
QString OtherWorkFolder();

// The document as its saved details give it.
struct OtherDocument {
    QString otherId;
    QString year; // of the details row, not of the save
    QString month;
    QString otherType;
    QString title;
};

// query: on the archive session that also creates a missing monthly table. table: the checked name of
// the document's monthly table. backupRoot: never empty.
struct OtherSaveSetup {
    Query* query = nullptr;
    QString table;
    QString workFolder;
    QString backupRoot;
};

// Every page of the view in view order, put into the page-file format once; the PDF is made from the page
// file's own JPEG data (page_file_pdf.h). The table is created when missing (its error is shown and the
// save goes on); the document's one row, found by other_id, is inserted or set again with the PDF and
// the page count. Errors throw; files already made stay in the work folder then.
void SaveOtherDocument(const PageList& pages, const OtherDocument& document, const OtherSaveSetup& setup);
