/*
 * Imports one work-folder page file as an inpatient document. WriteIpdEntryRows checks the entry
 * through the admission lookup, the monthly table name and the known categories, then reads the
 * file, makes sure the monthly table exists, and under row locks saves the patient, visit and
 * document rows. ImportIpdEntry turns an IpdEntryFailure into a Failed outcome and gives the filed
 * files to the setup's backup moves, which FinishIpdImport completes. All of these share the
 * IpdImportSetup: its query, known tables, categories, duplicate prompt and pending moves. The
 * rows inserted for an entry are deleted again when a later step of that entry fails.
 */
#include "capture/ipd_import.h"

#include "capture/ipd_backup_copy.h"
#include "capture/ipd_entry_name.h"
#include "capture/ipd_page_merge.h"
#include "core/data_routines.h"
#include "core/monthly_tables.h"
#include "platform/db/client_dataset.h"
#include "platform/db/query.h"
#include "platform/db/sql_script.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <optional>

namespace {

// The bound category is selected back as category_id, so the admission's category is the one taken
// from the entry name. The year and month come from the discharge date.
const QString AdmissionLookup = QStringLiteral(
    "select o.an, o.hn, p.pname, p.fname, p.lname, concat(p.pname, p.fname, \" \", p.lname) as ptname, "
    "o.regdate, o.dchdate, o.spclty, year(o.dchdate) as an_year, DATE_FORMAT(o.dchdate, \"%m\") as an_month, "
    "p.admit as checkscan, :category_id as category_id "
    "from ipt o left join patient p on p.hn = o.hn where o.an = :an");

// The dates are kept as DbValue, so a missing discharge date can be detected through isEmpty.
struct Admission {
    QString an;
    QString hn;
    IpdPatientName name;
    QString spclty;
    QString category;
    QString year;
    QString month;
    DbValue regdate;
    DbValue dchdate;
};

// The discharge date as the lookup of zev_visit_ipd binds it.
QString dateText(const DbValue& date) { return date.toDate().toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<Admission> lookUpAdmission(const QString& entry) {
    ClientDataSet row;
    // The category is passed first, then the admission number, in the order the statement names
    // them. For example, "123456789x01" gives category "01" and admission "123456789".
    row.SetData(HisGetDataSet(AdmissionLookup, {IpdEntryCategory(entry), IpdEntryAn(entry)}));
    // An inactive or empty result becomes NotFound for the caller.
    if (!row.Active() || row.IsEmpty())
        return std::nullopt;
    const auto text = [&](const char* field) { return row.FieldByName(QLatin1String(field)).AsString(); };
    return Admission{text("an"),
                     text("hn"),
                     {text("pname"), text("fname"), text("lname")},
                     text("spclty"),
                     text("category_id"),
                     text("an_year"),
                     text("an_month"),
                     row.FieldByName(QStringLiteral("regdate")).Value(),
                     row.FieldByName(QStringLiteral("dchdate")).Value()};
}

// knownTables skips the lock for tables already seen. The existence check is repeated under the
// lock, and the lock lasts until this function returns. A failed creation is only shown, and the
// table is not remembered, so the next entry tries again.
void ensureMonthlyTable(IpdImportSetup& setup, const QString& table) {
    if (setup.knownTables.contains(table))
        return;
    const ServerLock creation = LockMonthlyTableCreation(*setup.query->GetConnection(), table);
    if (MonthlyTableExists(table)) {
        setup.knownTables.insert(table);
        return;
    }
    try {
        RunSqlScript(*setup.script,
                     MonthlyTableCreateStatement(IpdMonthlyTables, *setup.query->GetConnection(), table));
        setup.knownTables.insert(table);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

using Values = QList<std::pair<QString, DbValue>>;

// The query is closed before each reuse, and every parameter is bound by name.
void prepare(Query& q, const QString& statement, const Values& values) {
    q.Close();
    q.SetSql(statement);
    for (const auto& [name, value] : values)
        q.SetParam(name, value);
}

void execute(Query& q, const QString& statement, const Values& values) {
    prepare(q, statement, values);
    q.ExecSql();
}

// For the statements that carry the pages: the blob goes to the server unescaped.
void executeWithPages(Query& q, const QString& statement, const Values& values) {
    prepare(q, statement, values);
    q.ExecSqlPrepared();
}

// The first column of the first row that the statement selects; nothing when there is none.
std::optional<DbValue> firstValue(Query& q, const QString& statement, const Values& values) {
    prepare(q, statement, values);
    q.Open();
    if (q.Eof())
        return std::nullopt;
    return q.Field(0);
}

std::optional<qint64> firstId(Query& q, const QString& statement, const Values& values) {
    const std::optional<DbValue> value = firstValue(q, statement, values);
    if (!value)
        return std::nullopt;
    // Reads the selected value as an integer id.
    return value->toInt();
}

// An existing id is kept. Otherwise a fresh number is taken from the counter, which
// ResyncIpdCounters keeps at or above the table's highest id.
DbValue idOrNext(const std::optional<qint64>& id, const QString& counter) {
    return id ? DbValue(*id) : DbValue(ArchiveGetSerialNumber(counter));
}

// A row that this import inserted: its table and id.
struct InsertedRow {
    QString table;
    QString idColumn;
    DbValue id;
};

// The rows one entry's import inserted, deleted again by their ids when a later step of that entry
// fails; the tables do not roll back. Rows that were there before are never touched.
class InsertedRows {
public:
    explicit InsertedRows(Query& q) : m_q(q) {}

    // Rows are prepended, so undo deletes the newest first: the visit before the patient.
    void note(const std::optional<InsertedRow>& row) {
        if (row)
            m_rows.prepend(*row);
    }

    // The errors of deletes that failed in turn; empty when every row is gone.
    QStringList undo() {
        // Every row is tried even after a delete fails, and each failure's text is collected.
        QStringList errors;
        for (const InsertedRow& row : m_rows) {
            try {
                execute(m_q, "delete from " + row.table + " where " + row.idColumn + " = :id",
                        {{QStringLiteral("id"), row.id}});
            } catch (const std::exception& e) {
                errors.append(QString::fromUtf8(e.what()));
            }
        }
        return errors;
    }

private:
    Query& m_q;
    QList<InsertedRow> m_rows;
};

std::optional<InsertedRow> insertedRow(const std::optional<qint64>& existing, const QString& table,
                                       const QString& idColumn, const DbValue& id) {
    // A row that was found already is not recorded, so undo never deletes it.
    if (existing)
        return std::nullopt;
    return InsertedRow{table, idColumn, id};
}

// The row of the patient, inserted or updated; the inserted one is returned.
std::optional<InsertedRow> savePatient(Query& q, const Admission& a) {
    // The patient is matched by hn alone. A found row gets its names rewritten.
    const std::optional<qint64> id =
        firstId(q, QStringLiteral("select patient_id from zev_patient where hn = :hn"),
                {{QStringLiteral("hn"), a.hn}});
    const DbValue patientId = idOrNext(id, QStringLiteral("patient_id"));
    const Values values = {{QStringLiteral("patient_id"), patientId},
                           {QStringLiteral("hn"), a.hn},
                           {QStringLiteral("pname"), a.name.pname},
                           {QStringLiteral("fname"), a.name.fname},
                           {QStringLiteral("lname"), a.name.lname}};
    execute(q,
            id ? QStringLiteral("update zev_patient set hn = :hn, pname = :pname, fname = :fname, "
                                "lname = :lname where patient_id = :patient_id")
               : QStringLiteral("insert into zev_patient (patient_id, hn, pname, fname, lname) "
                                "values (:patient_id, :hn, :pname, :fname, :lname)"),
            values);
    return insertedRow(id, QStringLiteral("zev_patient"), QStringLiteral("patient_id"), patientId);
}

// The row of the admission and category, inserted or updated; the inserted one is returned.
std::optional<InsertedRow> saveVisit(Query& q, const Admission& a, const QString& staff) {
    const QString dchdate = dateText(a.dchdate);
    // The visit is matched by hn, admission, category and the discharge date as yyyy-MM-dd text;
    // the insert and update bind the date value itself.
    const std::optional<qint64> id =
        firstId(q,
                QStringLiteral("select visit_ipd_id from zev_visit_ipd where hn = :hn and an = :an "
                               "and category_id = :category_id and dchdate = :dchdate"),
                {{QStringLiteral("hn"), a.hn},
                 {QStringLiteral("an"), a.an},
                 {QStringLiteral("category_id"), a.category},
                 {QStringLiteral("dchdate"), dchdate}});
    const DbValue visitId = idOrNext(id, QStringLiteral("visit_ipd_id"));
    const Values values = {{QStringLiteral("visit_ipd_id"), visitId},
                           {QStringLiteral("hn"), a.hn},
                           {QStringLiteral("an"), a.an},
                           {QStringLiteral("spclty"), a.spclty},
                           {QStringLiteral("category_id"), a.category},
                           {QStringLiteral("dchdate"), a.dchdate},
                           {QStringLiteral("regdate"), a.regdate},
                           {QStringLiteral("staff"), staff},
                           {QStringLiteral("year"), a.year},
                           {QStringLiteral("month"), a.month}};
    execute(
        q,
        id ? QStringLiteral("update zev_visit_ipd set hn = :hn, an = :an, spclty = :spclty, "
                            "category_id = :category_id, dchdate = :dchdate, regdate = :regdate, "
                            "staff = :staff, year = :year, month = :month where visit_ipd_id = :visit_ipd_id")
           : QStringLiteral("insert into zev_visit_ipd (visit_ipd_id, hn, an, spclty, category_id, dchdate, "
                            "regdate, staff, year, month) values (:visit_ipd_id, :hn, :an, :spclty, "
                            ":category_id, :dchdate, :regdate, :staff, :year, :month)"),
        values);
    return insertedRow(id, QStringLiteral("zev_visit_ipd"), QStringLiteral("visit_ipd_id"), visitId);
}

// The document row of one entry in its monthly table.
class DocumentRow {
public:
    // The table name is quoted, because it is spliced into every statement. The Admission is held
    // by reference, so it must outlive the row object.
    DocumentRow(const IpdImportSetup& setup, const Admission& a, const QString& table, const QString& file)
        : m_setup(setup), m_q(*setup.query), m_a(a), m_file(file),
          m_table(QString::fromLatin1(m_q.GetConnection()->QuoteIdentifier(table))) {}

    IpdEntryResult save(const QByteArray& image) {
        // An existing document is matched by hn, admission and category only; a match leads to the
        // duplicate prompt.
        const std::optional<qint64> id =
            firstId(m_q,
                    "select year_month_id from " + m_table +
                        " where hn = :hn and an = :an and category_id = :category_id",
                    {{QStringLiteral("hn"), m_a.hn},
                     {QStringLiteral("an"), m_a.an},
                     {QStringLiteral("category_id"), m_a.category}});
        if (!id) {
            insert(image);
            return IpdEntryResult::Filed;
        }
        // The prompt appears only for an existing row. Cancel leaves that row untouched, and
        // Cancelled is not filed, so the file is not backed up.
        switch (m_setup.askDuplicate(m_a.name)) {
        case IpdDuplicateChoice::Overwrite:
            overwrite(*id, image);
            return IpdEntryResult::Replaced;
        case IpdDuplicateChoice::Merge:
            merge(*id, image);
            return IpdEntryResult::Merged;
        case IpdDuplicateChoice::Cancel:
            break;
        }
        return IpdEntryResult::Cancelled;
    }

private:
    // Each new document takes a fresh year_month_id from its counter, and its page count is read
    // from the bytes.
    void insert(const QByteArray& image) {
        executeWithPages(
            m_q,
            "insert into " + m_table +
                " (year_month_id, year_en, month, hn, an, spclty, category_id, count_page, image) values "
                "(:year_month_id, :year_en, :month, :hn, :an, :spclty, :category_id, :count_page, :image)",
            {{QStringLiteral("year_month_id"), ArchiveGetSerialNumber(QStringLiteral("year_month_id"))},
             {QStringLiteral("year_en"), m_a.year},
             {QStringLiteral("month"), m_a.month},
             {QStringLiteral("hn"), m_a.hn},
             {QStringLiteral("an"), m_a.an},
             {QStringLiteral("spclty"), m_a.spclty},
             {QStringLiteral("category_id"), m_a.category},
             {QStringLiteral("count_page"), TiffPageCount(image, m_file)},
             {QStringLiteral("image"), image}});
    }

    // The stored PDF is cleared with the pages, so that the viewers build it again.
    void overwrite(qint64 id, const QByteArray& image) {
        executeWithPages(m_q,
                         "update " + m_table +
                             " set hn = :hn, image = :image, count_page = :count_page, pdf = NULL "
                             "where year_month_id = :year_month_id",
                         {{QStringLiteral("hn"), m_a.hn},
                          {QStringLiteral("image"), image},
                          {QStringLiteral("count_page"), TiffPageCount(image, m_file)},
                          {QStringLiteral("year_month_id"), id}});
    }

    // The stored pages first, the new ones after them.
    void merge(qint64 id, const QByteArray& image) {
        const std::optional<DbValue> stored =
            firstValue(m_q, "select image from " + m_table + " where year_month_id = :year_month_id",
                       {{QStringLiteral("year_month_id"), id}});
        // A missing stored image is passed as empty bytes, and the merge gives both the bytes and
        // the page count that are stored.
        const MergedPages merged = MergeWithStoredPages(m_setup.workFolder, m_a.an,
                                                        stored ? stored->toBytes() : QByteArray(), image);
        executeWithPages(
            m_q,
            "update " + m_table +
                " set year_en = :year_en, month = :month, hn = :hn, an = :an, spclty = :spclty, "
                "category_id = :category_id, image = :image, count_page = :count_page, pdf = NULL "
                "where year_month_id = :year_month_id",
            {{QStringLiteral("year_en"), m_a.year},
             {QStringLiteral("month"), m_a.month},
             {QStringLiteral("hn"), m_a.hn},
             {QStringLiteral("an"), m_a.an},
             {QStringLiteral("spclty"), m_a.spclty},
             {QStringLiteral("category_id"), m_a.category},
             {QStringLiteral("image"), merged.bytes},
             {QStringLiteral("count_page"), merged.pageCount},
             {QStringLiteral("year_month_id"), id}});
        // Lets the event loop handle pending events after the update.
        QCoreApplication::processEvents();
    }

    const IpdImportSetup& m_setup;
    Query& m_q;
    const Admission& m_a;
    QString m_file;
    QString m_table;
};

IpdRowKey rowKey(const Admission& a, const QString& table) {
    return {a.hn, a.an, a.category, dateText(a.dchdate), table};
}

// The three rows under their locks; a failing row deletes the rows inserted before it while the locks
// are still held.
IpdEntryOutcome writeRows(const IpdImportSetup& setup, const Admission& a, const QString& table,
                          const IpdFiling& filing, const QString& fileName) {
    // The locks live until writeRows returns, so the undo in the catch still runs under them. A
    // non-empty busy text returns Locked before any row is written.
    const IpdRowLocks locks(*setup.query->GetConnection(), rowKey(a, table), setup.lockWaitSeconds);
    const QString busy = locks.busyText(fileName);
    if (!busy.isEmpty())
        return {IpdEntryResult::Locked, {}, busy};
    InsertedRows inserted(*setup.query);
    try {
        inserted.note(savePatient(*setup.query, a));
        inserted.note(saveVisit(*setup.query, a, setup.staff));
        // The result goes out with the table name. If the document step throws, the patient and
        // visit rows inserted above are deleted.
        return {DocumentRow(setup, a, table, filing.file).save(filing.image), table, {}};
    } catch (const std::exception& e) {
        // The first error comes first, followed by the undo's errors, joined with " ; ".
        QStringList errors{QString::fromUtf8(e.what())};
        errors += inserted.undo();
        throw IpdEntryFailure(errors.join(QStringLiteral(" ; ")).toStdString());
    }
}

} // namespace

// Only these three results have a document row written, so only these are backed up.
bool IpdEntryOutcome::filed() const {
    return result == IpdEntryResult::Filed || result == IpdEntryResult::Replaced ||
           result == IpdEntryResult::Merged;
}

IpdFiling WriteIpdEntryRows(IpdImportSetup& setup, const QString& entry, const QString& fileName) {
    // The checks run in order: nobarcode, admission lookup, discharge date and table, then
    // category. The first refusal returns before the file is read.
    if (IsNoBarcodeEntry(entry))
        return {{IpdEntryResult::NoBarcode, {}, {}}, {}, {}, {}};
    const std::optional<Admission> admission = lookUpAdmission(entry);
    if (!admission)
        return {{IpdEntryResult::NotFound, {}, {}}, {}, {}, {}};
    const std::optional<QString> table =
        MonthlyTableName(IpdMonthlyTables, admission->year, admission->month);
    // An empty discharge date, or a year and month with no monthly table name, both report
    // NotDischarged.
    if (admission->dchdate.isEmpty() || !table)
        return {{IpdEntryResult::NotDischarged, {}, {}}, {}, {}, {}};
    if (!setup.categories.contains(admission->category))
        return {{IpdEntryResult::UnknownCategory, {}, {}}, {}, {}, {}};

    IpdFiling filing;
    filing.file = QDir(setup.workFolder).filePath(fileName);
    // The file is read before anything is written to the database. A read failure throws
    // std::runtime_error, not IpdEntryFailure.
    filing.image = ReadPageFileBytes(filing.file);
    ensureMonthlyTable(setup, *table);
    filing.outcome = writeRows(setup, *admission, *table, filing, fileName);
    // The backup folder is set only for a filed result; it follows from the admission's year and
    // month.
    if (filing.outcome.filed())
        filing.backupFolder =
            MonthlyBackupFolder(IpdMonthlyTables, setup.backupRoot, admission->year, admission->month);
    return filing;
}

void BackUpIpdFiling(IpdImportSetup& setup, const IpdFiling& filing) {
    // The work file stays where it is until FinishIpdImport puts the pending moves in place.
    if (filing.outcome.filed())
        setup.backups.move(filing.file, filing.image, filing.backupFolder);
}

void FinishIpdImport(IpdImportSetup& setup) { setup.backups.finish(); }

IpdEntryOutcome ImportIpdEntry(IpdImportSetup& setup, const QString& entry, const QString& fileName) {
    IpdFiling filing;
    // Only IpdEntryFailure is turned into a Failed outcome; any other exception passes to the
    // caller.
    try {
        filing = WriteIpdEntryRows(setup, entry, fileName);
    } catch (const IpdEntryFailure& e) {
        return {IpdEntryResult::Failed, {}, fileName + QStringLiteral(" : ") + QString::fromUtf8(e.what())};
    }
    BackUpIpdFiling(setup, filing);
    return filing.outcome;
}

// Empty for the results whose lines carry their own text. NotFound and NotDischarged share one
// message.
QString IpdRefusalText(IpdEntryResult result) {
    switch (result) {
    case IpdEntryResult::NoBarcode:
        return QStringLiteral("nobarcode");
    case IpdEntryResult::NotFound:
    case IpdEntryResult::NotDischarged:
        return QStringLiteral("ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !");
    case IpdEntryResult::UnknownCategory:
        return QStringLiteral("invalid type !");
    case IpdEntryResult::Cancelled:
        return QStringLiteral("cancelled");
    case IpdEntryResult::Failed:
    case IpdEntryResult::Locked:
    case IpdEntryResult::Filed:
    case IpdEntryResult::Replaced:
    case IpdEntryResult::Merged:
        break;
    }
    return {};
}

QString IpdOutcomeLine(const QString& entry, const IpdEntryOutcome& outcome) {
    switch (outcome.result) {
    case IpdEntryResult::Filed:
        return entry + QStringLiteral(" : จัดเก็บใน ") + outcome.table;
    case IpdEntryResult::Replaced:
        return entry + QStringLiteral(" : stored pages replaced in ") + outcome.table;
    case IpdEntryResult::Merged:
        return entry + QStringLiteral(" : pages added to the stored ones in ") + outcome.table;
    case IpdEntryResult::Failed:
        return entry + QStringLiteral(" : นำเข้าไม่ได้ ยังรอนำเข้า (") + outcome.error + QStringLiteral(")");
    case IpdEntryResult::Locked:
        return entry + QStringLiteral(" : ") + outcome.error;
    // The default covers NoBarcode, NotFound, NotDischarged, UnknownCategory and Cancelled, all of
    // which stay waiting.
    default:
        return entry + QStringLiteral(" : not filed, still waiting (") + IpdRefusalText(outcome.result) +
               QStringLiteral(")");
    }
}
