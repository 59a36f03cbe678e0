/*
 * Saves a general document. Its pages become one page file in the work folder, a PDF made from
 * that file is written to the row of the document's monthly table, and the page file then moves
 * into the backup folder. The row is found by other_id and updated, or inserted under a new serial
 * key. The file is moved only after the row is written, so a failing write leaves it in the work
 * folder.
 */
#include "capture/other_document_save.h"

#include "capture/ipd_backup_copy.h"
#include "core/data_routines.h"
#include "core/monthly_tables.h"
#include "core/view_pages_export.h"
#include "platform/db/query.h"
#include "platform/imaging/page_file_batch.h"
#include "platform/imaging/page_file_pdf.h"
#include "platform/imaging/page_list.h"
#include "platform/os/app_paths.h"

#include <QDir>

#include <stdexcept>

namespace {

// This is the number of title characters kept in the row; a 30-character title keeps only its
// first 25.
constexpr int TitleWidth = 25;

QString quoted(const Query& query, const QString& table) {
    return QString::fromLatin1(query.GetConnection()->QuoteIdentifier(table));
}

// The key of the document's row, unassigned when it has none.
DbValue documentRow(Query& query, const QString& table, const QString& otherId) {
    query.SetSql(QStringLiteral("select other_year_month_id from ") + quoted(query, table) +
                 QStringLiteral(" where other_id = :other_id"));
    query.SetParam(QStringLiteral("other_id"), otherId);
    query.Open();
    const DbValue key = query.Eof() ? DbValue() : query.FieldByName(QStringLiteral("other_year_month_id"));
    // The query is closed before returning, so the same query can take the insert or update
    // statement next.
    query.Close();
    return key;
}

void writeRow(Query& query, const QString& table, const OtherDocument& document, int pages,
              const QByteArray& pdf) {
    const DbValue existing = documentRow(query, table, document.otherId);
    const QString columns = QStringLiteral(
        "year_en = :year_en, month = :month, other_id = :other_id, document_title = :document_title, "
        "other_type = :other_type, page = :page, pdf = :pdf");
    // Both statements use the same named parameters. other_year_month_id is a column set by the
    // insert and the key in the update's where clause.
    if (existing.isEmpty())
        query.SetSql(QStringLiteral("insert into ") + quoted(query, table) + QStringLiteral(" set ") +
                     columns + QStringLiteral(", other_year_month_id = :other_year_month_id"));
    else
        query.SetSql(QStringLiteral("update ") + quoted(query, table) + QStringLiteral(" set ") + columns +
                     QStringLiteral(" where other_year_month_id = :other_year_month_id"));
    query.SetParam(QStringLiteral("year_en"), document.year);
    query.SetParam(QStringLiteral("month"), document.month);
    query.SetParam(QStringLiteral("other_id"), document.otherId);
    query.SetParam(QStringLiteral("document_title"), document.title.left(TitleWidth));
    query.SetParam(QStringLiteral("other_type"), document.otherType);
    query.SetParam(QStringLiteral("page"), QString::number(pages));
    query.SetParam(QStringLiteral("pdf"), pdf);
    // A new row takes a fresh number from ArchiveGetSerialNumber; an existing row keeps its key.
    query.SetParam(QStringLiteral("other_year_month_id"),
                   existing.isEmpty() ? DbValue(QString::number(
                                            ArchiveGetSerialNumber(QStringLiteral("other_year_month_id"))))
                                      : existing);
    query.ExecSqlPrepared();
}

} // namespace

QString OtherWorkFolder() { return GetTempFolder() + QStringLiteral("zevother/"); }

void SaveOtherDocument(const PageList& pages, const OtherDocument& document, const OtherSaveSetup& setup) {
    // mkpath also succeeds when the folder already exists, so only a failure to create it stops
    // the save.
    if (!QDir().mkpath(setup.workFolder))
        throw std::runtime_error(QStringLiteral("สร้างโฟลเดอร์ไม่ได้ : %1").arg(setup.workFolder).toStdString());
    const QString pageFile =
        QDir(setup.workFolder)
            .filePath(QStringLiteral("zev_other_") + document.otherId + QStringLiteral(".tif"));
    SavePagesAsPageFile(pages, pageFile);
    // This runs before documentRow looks in the table and before the row is written.
    EnsureMonthlyTable(OtherMonthlyTables, *setup.query->GetConnection(), setup.table);
    writeRow(*setup.query, setup.table, document, pages.count(),
             PageFilePdf(pageFile, EncodedBatchPages::DefaultPageEncoders()));
    // The move set is local and finished at once, so the move into the backup folder is done by
    // the time the save returns.
    IpdBackupMoves backup;
    backup.move(pageFile, ReadPageFileBytes(pageFile),
                MonthlyBackupFolder(OtherMonthlyTables, setup.backupRoot, document.year, document.month));
    backup.finish();
}
