/*
 * Exports stored inpatient documents to PDF files in one folder. Every export first deletes the
 * work files and makes the folder in start. Then, for each document, it finds its zev_visit_ipd
 * row, reads the first image of the matching monthly table into the work TIFF, turns it into a PDF
 * and writes that through WriteFileAtomically. A problem with one document is noted in the outcome
 * and the export goes on. A thrown exception stops the export at that document and keeps what was
 * already written. The combined export instead gathers page lists, which are written per AN.
 */
#include "archive/ipd_pdf_export.h"

#include "core/monthly_tables.h"
#include "platform/db/query.h"
#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/page_file_pdf.h"
#include "platform/imaging/pdf_writer.h"
#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"
#include "platform/os/shell_open.h"
#include "platform/os/text_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <deque>
#include <exception>
#include <vector>

namespace {

// Pages of every document combined after the first take this resolution for their size.
constexpr double kCombinedPageDpi = 200;

ExportFolderOpener& folderOpener() {
    // The opener is a function-local static, so it is made on first use, and a replacement from
    // SetExportFolderOpener lasts for the rest of the process.
    static ExportFolderOpener opener = [](const QString& folder) { ShellOpenFile(folder); };
    return opener;
}

// The name is appended directly to GetTempFolder's text; no separator is added here.
QString workFile(const char* name) { return GetTempFolder() + QLatin1String(name); }

// A work file is read back at once and deleted by the next export: it needs no flush to the disk.
void writeWorkFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure. The runtime_error propagates up to untilError, which
    // stops the export at the current document.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(
            QStringLiteral("เขียนไฟล์งานไม่สำเร็จ %1: %2").arg(path, file.errorString()).toStdString());
}

bool unfitForFileName(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c);
}

QString documentLabel(const IpdExportDocument& document) {
    return IpdExportLine(document.an, document.categoryId);
}

// The pages of the work TIFF as the writer takes them, from their own JPEG data where they have it.
std::vector<PdfPageSource> storedPages(std::optional<double> dpi) {
    std::vector<PdfPageSource> pages =
        PageFilePdfPages(workFile(kExportPagesFile), EncodedBatchPages::DefaultPageEncoders());
    // With a resolution given, every page's x and y resolution is overwritten; otherwise pages
    // keep what PageFilePdfPages reported.
    if (dpi)
        for (PdfPageSource& page : pages)
            page.xDpi = page.yDpi = *dpi;
    return pages;
}

// A document found by the combined export, with its pages ready for the writer.
struct Found {
    QString an;
    std::vector<PdfPageSource> pages;
};

} // namespace

QString IpdExportLine(const QString& an, const QString& categoryId) { return an + '-' + categoryId; }

std::optional<std::pair<QString, QString>> SplitIpdExportLine(const QString& line) {
    const QStringList parts = SplitText(QStringLiteral("-"), line, 0);
    // Parts after the second are ignored; with fewer than two parts, the line is refused.
    if (parts.size() < 2)
        return std::nullopt;
    return std::pair{parts[0], parts[1]};
}

std::optional<QString> ExportFileName(const QString& stem) {
    // These three stems would not name a regular file, so they are refused before any replacement;
    // "a/b:c" gives "a_b_c.pdf".
    if (stem.isEmpty() || stem == QLatin1String(".") || stem == QLatin1String(".."))
        return std::nullopt;
    QString name = stem;
    for (QChar& c : name)
        if (unfitForFileName(c))
            c = '_';
    if (name.startsWith('.'))
        name[0] = '_';
    return name + QStringLiteral(".pdf");
}

QString IpdExportOutcome::report() const {
    QString text = QStringLiteral("ส่งออก PDF แล้ว %1 ไฟล์").arg(written.size());
    for (const QString& file : written)
        text += '\n' + file;
    if (!notWritten.isEmpty())
        text += QStringLiteral("\nไม่ได้ส่งออก %1 รายการ").arg(notWritten.size());
    for (const QString& reason : notWritten)
        text += '\n' + reason;
    return text;
}

bool MakeExportFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    return dir.exists() || QDir().mkdir(dir.absolutePath());
}

void DeleteExportWorkFiles() {
    for (const char* name : {kExportPagesFile, kExportAllPagesFile, kExportPdfFile, kExportAllPdfFile})
        QFile::remove(workFile(name));
}

void OpenExportFolder(const QString& folder) { folderOpener()(folder); }

void SetExportFolderOpener(ExportFolderOpener opener) {
    // An empty function restores the default opener, so OpenExportFolder never calls an empty
    // std::function, which would throw bad_function_call.
    folderOpener() = opener ? std::move(opener) : [](const QString& folder) { ShellOpenFile(folder); };
}

IpdPdfExport::IpdPdfExport(Connection& archive, QString folder)
    : m_archive(archive), m_folder(std::move(folder)) {}

bool IpdPdfExport::start(IpdExportOutcome& outcome) {
    // Work files left by an earlier export are removed first. ran becomes true even when the
    // folder cannot be made.
    DeleteExportWorkFiles();
    outcome.ran = true;
    outcome.folderReady = MakeExportFolder(m_folder);
    if (!outcome.folderReady)
        outcome.notWritten.append(QStringLiteral("สร้างโฟลเดอร์ที่จัดเก็บไม่ได้ %1").arg(m_folder));
    return outcome.folderReady;
}

std::optional<IpdExportDocument> IpdPdfExport::lineDocument(const QString& line, IpdExportOutcome& outcome) {
    const auto parts = SplitIpdExportLine(line);
    if (!parts) {
        outcome.notWritten.append(QStringLiteral("%1: รายการไม่ใช่ AN-ประเภท").arg(line));
        return std::nullopt;
    }
    Query query(&m_archive);
    query.SetSql(
        QStringLiteral("select an, hn, category_id, year, month from zev_visit_ipd "
                       "where an = :an and category_id = :category_id order by visit_ipd_id limit 1"));
    query.SetParamValues({parts->first, parts->second});
    query.Open();
    if (query.Eof()) {
        outcome.notWritten.append(QStringLiteral("%1: ไม่พบรายการใน zev_visit_ipd").arg(line));
        return std::nullopt;
    }
    return IpdExportDocument{query.FieldByName(QStringLiteral("an")).toString(),
                             query.FieldByName(QStringLiteral("hn")).toString(),
                             query.FieldByName(QStringLiteral("category_id")).toString(),
                             query.FieldByName(QStringLiteral("year")).toString(),
                             query.FieldByName(QStringLiteral("month")).toString()};
}

bool IpdPdfExport::storePages(const IpdExportDocument& document, const QString& label,
                              IpdExportOutcome& outcome) {
    // A year or month that names no monthly table ends the document here, with both values shown
    // in the reason.
    const std::optional<QString> table = MonthlyTableName(IpdMonthlyTables, document.year, document.month);
    if (!table) {
        outcome.notWritten.append(
            QStringLiteral("%1: ไม่พบเอกสารที่จัดเก็บ ปีหรือเดือนไม่ถูกต้อง (year \"%2\" month \"%3\")")
                .arg(label, document.year, document.month));
        return false;
    }
    QByteArray image;
    if (MonthlyTableExists(m_archive, *table)) {
        Query query(&m_archive);
        // The table name is built from the row's year and month, so it is quoted as an identifier;
        // table names cannot be bound as parameters.
        query.SetSql(QStringLiteral("select image from ") +
                     QString::fromLatin1(m_archive.QuoteIdentifier(*table)) +
                     QStringLiteral(" where hn = :hn and an = :an and category_id = :category_id "
                                    "order by year_month_id limit 1"));
        query.SetParamValues({document.hn, document.an, document.categoryId});
        query.Open();
        if (!query.Eof())
            image = query.FieldByName(QStringLiteral("image")).toBytes();
    }
    // A missing table, a missing row and an empty image all give the same reason.
    if (image.isEmpty()) {
        outcome.notWritten.append(QStringLiteral("%1: ไม่พบเอกสารที่จัดเก็บใน %2").arg(label, *table));
        return false;
    }
    writeWorkFile(workFile(kExportPagesFile), image);
    return true;
}

void IpdPdfExport::writeOutput(const QString& stem, const QByteArray& pdf, const QString& label,
                               IpdExportOutcome& outcome) {
    const std::optional<QString> name = ExportFileName(stem);
    if (!name) {
        outcome.notWritten.append(QStringLiteral("%1: ใช้เป็นชื่อไฟล์ไม่ได้ \"%2\"").arg(label, stem));
        return;
    }
    const QString target = QDir(m_folder).absoluteFilePath(*name);
    try {
        WriteFileAtomically(target, pdf);
        outcome.written.append(target);
    } catch (const std::runtime_error& error) {
        outcome.notWritten.append(
            QStringLiteral("%1: เขียนไฟล์ไม่สำเร็จ %2").arg(label, QString::fromLocal8Bit(error.what())));
    }
}

void IpdPdfExport::writeDocument(const IpdExportDocument& document, IpdExportOutcome& outcome) {
    const QString label = documentLabel(document);
    // Removing the previous PDF work file first means a document that stops early leaves no PDF
    // from the one before.
    QFile::remove(workFile(kExportPdfFile));
    if (!storePages(document, label, outcome))
        return;
    const QByteArray pdf = PageFilePdf(workFile(kExportPagesFile), EncodedBatchPages::DefaultPageEncoders());
    // The PDF is kept in the work file as well as being written to the output folder.
    writeWorkFile(workFile(kExportPdfFile), pdf);
    writeOutput(document.an + '_' + document.categoryId, pdf, label, outcome);
}

namespace {

// A database, image or file error ends the export at the document; what was written stays.
template <typename F> bool untilError(const QString& label, IpdExportOutcome& outcome, F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        outcome.notWritten.append(
            QStringLiteral("%1: การส่งออกหยุดที่รายการนี้ %2").arg(label, QString::fromLocal8Bit(error.what())));
        return false;
    }
}

} // namespace

IpdExportOutcome IpdPdfExport::exportDocument(const IpdExportDocument& document) {
    IpdExportOutcome outcome;
    // When the folder cannot be made, the outcome carries only that reason.
    if (start(outcome))
        untilError(documentLabel(document), outcome, [&] { writeDocument(document, outcome); });
    return outcome;
}

IpdExportOutcome IpdPdfExport::exportEachLine(const QStringList& lines) {
    IpdExportOutcome outcome;
    if (!start(outcome))
        return outcome;
    for (const QString& line : lines) {
        const bool goOn = untilError(line, outcome, [&] {
            if (const std::optional<IpdExportDocument> document = lineDocument(line, outcome))
                writeDocument(*document, outcome);
        });
        if (!goOn)
            break;
        // Lets the application handle pending events between documents.
        QCoreApplication::processEvents();
    }
    return outcome;
}

IpdExportOutcome IpdPdfExport::exportCombined(const QStringList& lines) {
    IpdExportOutcome outcome;
    if (!start(outcome))
        return outcome;
    std::deque<Found> found;
    const auto writeCombined = [&] {
        PdfWriter writer(PdfPageForm::StoredPages);
        for (const Found& document : found)
            for (const PdfPageSource& page : document.pages)
                writer.addPage(page);
        const QByteArray pdf = writer.toBytes();
        // The output is named after the front document's AN, which is the earliest line in the
        // list that has been read so far.
        writeOutput(found.front().an + QStringLiteral("_all"), pdf, found.front().an, outcome);
        QCoreApplication::processEvents();
    };
    // The lines are walked from last to first, and each document is pushed to the front of found,
    // so found stays in list order.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const bool goOn = untilError(*line, outcome, [&] {
            const std::optional<IpdExportDocument> document = lineDocument(*line, outcome);
            if (!document || !storePages(*document, *line, outcome))
                return;
            // Only the first document found, which is the list's last, keeps its own resolution;
            // every later one takes kCombinedPageDpi.
            const std::optional<double> dpi =
                found.empty() ? std::nullopt : std::optional<double>(kCombinedPageDpi);
            Found next{document->an, storedPages(dpi)};
            // The pages are already held in next, so the work TIFF can be removed before the next
            // line writes it again.
            QFile::remove(workFile(kExportPagesFile));
            // found is never emptied, so each file holds the whole deque: for lines A-1, A-2, B-1,
            // B_all.pdf gets B-1, and A_all.pdf gets A-1, A-2 and B-1.
            if (!found.empty() && found.front().an != next.an)
                writeCombined();
            found.push_front(std::move(next));
        });
        if (!goOn)
            break;
    }
    if (!found.empty())
        untilError(found.front().an, outcome, writeCombined);
    return outcome;
}
