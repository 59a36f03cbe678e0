#pragma once
// The PDF export of stored inpatient documents: the export list's lines, the output names, the
// stored pages of one document and the three exports (the current row, one file per line, the
// combined files) with their outcome.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Connection;

// The work files in the temporary folder.
inline constexpr const char* kExportPagesFile = "zev_tmp_ipd_show.tif";
inline constexpr const char* kExportAllPagesFile = "zev_tmp_ipd_show_all.tif";
inline constexpr const char* kExportPdfFile = "zev_tmp_ipd_show.pdf";
inline constexpr const char* kExportAllPdfFile = "zev_tmp_ipd_show_all.pdf";

// A document as its zev_visit_ipd row names it.
struct IpdExportDocument {
    QString an;
    QString hn;
    QString categoryId;
    QString year;
    QString month;
};

// AN + "-" + category id.
QString IpdExportLine(const QString& an, const QString& categoryId);
// The AN and the category id of a line; nothing when the line does not give both.
std::optional<std::pair<QString, QString>> SplitIpdExportLine(const QString& line);

// stem + ".pdf" with every character that cannot stand in a file name turned into "_" and a leading
// "." into "_"; nothing for an empty stem, "." or "..".
std::optional<QString> ExportFileName(const QString& stem);

// What an export did: the files written and each document not written with its reason.
struct IpdExportOutcome {
    QStringList written;
    QStringList notWritten;
    bool folderReady = false;
    bool ran = false; // false when the document list had no rows: nothing done, nothing to open

    // The report shown after an export.
    QString report() const;
};

// Makes the export folder one level deep (its parent must exist); an existing folder is used.
bool MakeExportFolder(const QString& folder);

// The exports, reading the archive on the session. A stored page goes into the PDF from its own JPEG
// data where it has them (page_file_pdf.h).
class IpdPdfExport {
public:
    IpdPdfExport(Connection& archive, QString folder);

    // The document's PDF to <an>_<category_id>.pdf.
    IpdExportOutcome exportDocument(const IpdExportDocument& document);
    // Each line's first zev_visit_ipd row to <an>_<category_id>.pdf.
    IpdExportOutcome exportEachLine(const QStringList& lines);
    // Walking the lines from the last to the first, <AN>_all.pdf holding the documents from the first
    // found line of that AN's run to the end of the list, in list order.
    IpdExportOutcome exportCombined(const QStringList& lines);

private:
    // The first zev_visit_ipd row of the line, or the reason there is none.
    std::optional<IpdExportDocument> lineDocument(const QString& line, IpdExportOutcome& outcome);
    // The stored pages of the document written to the work TIFF; false (with the reason noted) without.
    bool storePages(const IpdExportDocument& document, const QString& label, IpdExportOutcome& outcome);
    void writeDocument(const IpdExportDocument& document, IpdExportOutcome& outcome);
    bool start(IpdExportOutcome& outcome);
    void writeOutput(const QString& stem, const QByteArray& pdf, const QString& label,
                     IpdExportOutcome& outcome);

    Connection& m_archive;
    QString m_folder;
};

// Deletes the four work files.
void DeleteExportWorkFiles();

// Opens the export folder in the desktop's file manager; tests replace it.
using ExportFolderOpener = std::function<void(const QString& folder)>;
void OpenExportFolder(const QString& folder);
void SetExportFolderOpener(ExportFolderOpener opener);
