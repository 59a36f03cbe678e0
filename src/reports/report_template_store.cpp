/*
 * Saves, restores, exports, imports and deletes reporttemplate rows for the report designer,
 * keeping replaced content as numbered rows in reporttemplate_history. Every database write is
 * built as a ColumnValues, whose parallel column and value lists become the named marks of an
 * insert or update, and all saves, restores and imports go through writeTemplate. writeTemplate
 * files the history row first and, only when both tables are InnoDB, wraps it and the row write in
 * one transaction; otherwise the writes are separate and a failed row write leaves the history row
 * stored. Saving and restoring pass their content through the exchange files and store what is
 * read back.
 */
#include "reports/report_template_store.h"

#include "core/PickupDialogU.h"
#include "core/SQLPreviewU.h"
#include "core/zev_dsdmu.h"
#include "platform/db/transaction.h"
#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"
#include "platform/os/clock.h"
#include "platform/os/date_format.h"
#include "platform/report/report.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"
#include "reports/report_exchange_files.h"
#include "reports/report_sql_text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScopeGuard>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// The columns an imported file may supply; each one the file lacks is left out of the written row.
const QStringList kRowColumns = {
    "name",       "module",   "db",          "template",       "sqltext",           "script",
    "script_dfm", "sqlparam", "last_update", "report_version", "ignore_presetvalue"};
const QStringList kHistoryColumns = {"name",    "db",     "hcode",    "module",  "template",
                                     "sqltext", "script", "SQLParam", "version", "create_date_time"};

// Column values by name, in the order of the column list.
struct ColumnValues {
    // columns[k] pairs with values[k]; the order matters where values are read back by position,
    // as the history row's name at 0 and version at 8.
    QStringList columns;
    QList<DbValue> values;
    void set(const QString& column, const DbValue& value) {
        columns.append(column);
        values.append(value);
    }
};

// Returns the affected row count, which update compares with zero to decide whether an insert is
// needed.
quint64 execute(Connection& connection, const QString& sql, const QList<DbValue>& values) {
    Query query(&connection);
    query.SetSql(sql);
    query.SetParamValues(values);
    return query.ExecSqlPrepared();
}

// For example {"name", "db"} gives ":name, :db", the marks an insert binds in the same order as
// the values.
QString marks(const QStringList& columns) {
    QStringList names;
    for (const QString& column : columns)
        names.append(u':' + column);
    return names.join(QStringLiteral(", "));
}

void insert(Connection& connection, const QString& table, const ColumnValues& row) {
    execute(connection,
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, row.columns.join(QStringLiteral(", ")), marks(row.columns)),
            row.values);
}

// Updates the rows of that name; false when none was found.
bool update(Connection& connection, const QString& table, const ColumnValues& row, const QString& name) {
    // For columns name and db this yields "name = :name, db = :db", and the name is appended last
    // for ":where_name", giving values [name, db, name].
    QStringList sets;
    for (const QString& column : row.columns)
        sets.append(column + QStringLiteral(" = :") + column);
    QList<DbValue> values = row.values;
    values.append(name);
    return execute(connection,
                   QStringLiteral("update %1 set %2 where name = :where_name")
                       .arg(table, sets.join(QStringLiteral(", "))),
                   values) > 0;
}

// The current schema is taken from the connection so only this database's two tables are checked.
bool bothInnoDb(DataStore store) {
    const QString schema = GetSqlValue(store, QStringLiteral("select database()")).toString();
    const DataPacket engines = GetDataSet(
        store,
        QStringLiteral("select engine from information_schema.tables where table_schema = :schema and "
                       "table_name in (:row_table, :history_table)"),
        {schema, QStringLiteral("reporttemplate"), QStringLiteral("reporttemplate_history")});
    // Fewer than two rows means a table is missing, so the non-transactional path is used.
    if (engines.rows.size() != 2)
        return false;
    for (const Row& row : engines.rows)
        if (row[0].toString().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Updates the rows of that name, or inserts the row when there is none.
void updateOrInsert(Connection& connection, const ColumnValues& row, const QString& name) {
    if (!update(connection, QStringLiteral("reporttemplate"), row, name))
        insert(connection, QStringLiteral("reporttemplate"), row);
}

// How the row of the name is written: replaced whole, or only the listed columns changed.
enum class RowWrite { Replace, ListedColumns };

// The history row filed and the row of that name written; with both tables InnoDB in one
// transaction, otherwise the row is updated in place, or inserted when there is none.
void writeTemplate(DataStore store, const ColumnValues& row, const QString& name, const ColumnValues* history,
                   RowWrite write = RowWrite::Replace) {
    // Both paths write history first, so a row write never succeeds without its history row.
    Connection& connection = StoreConnection(store);
    if (bothInnoDb(store)) {
        InTransaction(connection, [&] {
            if (history)
                insert(connection, QStringLiteral("reporttemplate_history"), *history);
            // Listed-column writes keep every column not in the row, such as report_version on a
            // restore.
            if (write == RowWrite::ListedColumns) {
                updateOrInsert(connection, row, name);
                return true;
            }
            // Replace deletes and reinserts, so columns absent from the row fall back to the table
            // defaults.
            execute(connection, QStringLiteral("delete from reporttemplate where name = :name"), {name});
            insert(connection, QStringLiteral("reporttemplate"), row);
            return true;
        });
        return;
    }
    // Without a transaction Replace is not honoured: the listed columns are updated in place and
    // other columns keep their stored values.
    if (history)
        insert(connection, QStringLiteral("reporttemplate_history"), *history);
    try {
        updateOrInsert(connection, row, name);
    } catch (const std::exception& e) {
        if (!history)
            throw;
        // Indices 8 and 0 are the version and name as historyRow sets them, so its order must not
        // change.
        throw std::runtime_error(QStringLiteral("บันทึกรายงาน %1 ไม่สำเร็จ แถวเดิมยังอยู่ตามเดิม แต่ประวัติรุ่นที่ %2 ของ %3 "
                                                "ถูกบันทึกไว้แล้ว: %4")
                                     .arg(name, history->values[8].toString(), history->values[0].toString(),
                                          QString::fromUtf8(e.what()))
                                     .toStdString());
    }
}

bool confirmed(const QString& text) {
    // Any answer but Yes, including closing the dialog, counts as a refusal.
    return MessageDlg(text, MsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// A name whose filed versions go up to 4 gets 5.
qint64 nextHistoryVersion(DataStore store, const QString& name) {
    return GetSqlValue(store,
                       QStringLiteral("select max(version) from reporttemplate_history where name = :name"),
                       {name})
               .toInt() +
           1;
}

// Any failure, or no row, counts as version 0, so the next save stores 0.1.
double storedVersion(DataStore store, const QString& name) {
    try {
        return GetSqlValue(store,
                           QStringLiteral("select report_version from reporttemplate where name = :name"),
                           {name})
            .toDouble();
    } catch (const std::exception&) {
        return 0;
    }
}

// The emptiness checks run before CheckReportParamRows, so their messages come first.
void checkValues(const ReportDesignValues& v) {
    if (v.params.isEmpty())
        throw std::runtime_error("No Param Specify");
    if (v.name.isEmpty())
        throw std::runtime_error("Please Specify Report Name");
    CheckReportParamRows(v.params);
}

// A template's content as a history row files it.
struct HistoryContent {
    QString name;
    QString db;
    QString module;
    QByteArray layout;
    QString sqltext;
    QString script;
    QString sqlparam;
};

// The set order matches the history columns and must stay so, because writeTemplate reads
// values[0] and values[8] by position.
ColumnValues historyRow(const HistoryContent& c, qint64 version) {
    ColumnValues h;
    h.set(QStringLiteral("name"), c.name);
    h.set(QStringLiteral("db"), c.db);
    h.set(QStringLiteral("hcode"), HospitalCode);
    h.set(QStringLiteral("module"), c.module);
    h.set(QStringLiteral("template"), c.layout);
    h.set(QStringLiteral("sqltext"), c.sqltext);
    h.set(QStringLiteral("script"), c.script);
    h.set(QStringLiteral("SQLParam"), c.sqlparam);
    h.set(QStringLiteral("version"), version);
    h.set(QStringLiteral("create_date_time"), ClockNow());
    return h;
}

// The template as the designer loaded it, from its as-loaded copies.
HistoryContent asLoaded(const ReportDesignValues& v) {
    // Uses the name and sqlparam the template had when loaded, and the as-loaded copies rather
    // than the designer's current exchange files, so history holds the content before this
    // session's edits.
    return {v.foldreportname,
            v.db,
            v.module,
            ReadExchangeBytes(AsLoadedCopyPath(ExchangeFile::Template)),
            ReadExchangeText(AsLoadedCopyPath(ExchangeFile::Sql)),
            ReadExchangeText(AsLoadedCopyPath(ExchangeFile::Script)),
            v.foldsqlparam};
}

// The stored row of that name as a history version; none when the name has no row.
std::optional<HistoryContent> storedContent(DataStore store, const QString& name) {
    const DataPacket found = GetDataSet(
        store,
        QStringLiteral(
            "select db, module, template, sqltext, script, sqlparam from reporttemplate where name = :name"),
        {name});
    if (found.rows.empty())
        return std::nullopt;
    // Only the first row is filed when several share the name.
    const Row& r = found.rows.front();
    return HistoryContent{name,           r[0].toString(), r[1].toString(),
                          r[2].toBytes(), r[3].toString(), r[4].toString(),
                          r[5].toString()};
}

void showSqlPreview(const QString& sql, QWidget* parent) {
    TSQLPreviewForm preview(parent);
    preview.SQLEditor->setPlainText(sql);
    ExecModal(preview);
}

QString chosenFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("cds (*.cds)"));
    dialog.setDefaultSuffix(QStringLiteral("cds"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectFile(QStringLiteral("*.cds"));
    // Cancelling or selecting nothing gives an empty path, which the import treats as no choice.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// The current record of a template file as the row's columns; refuses a file that holds no template.
ColumnValues importedRow(const QString& fileName) {
    ClientDataSet file;
    file.LoadFromFile(fileName);
    // A file is refused unless it holds a current record with both a name and a template field.
    if (!file.Active() || file.IsEmpty() || !file.FindField(QStringLiteral("name")) ||
        !file.FindField(QStringLiteral("template")))
        throw std::runtime_error(
            QStringLiteral("ไฟล์นี้ไม่ใช่แม่แบบรายงาน: %1 (no reporttemplate row)").arg(fileName).toStdString());
    ColumnValues row;
    for (const QString& column : kRowColumns)
        if (const std::optional<Field> field = file.FindField(column))
            row.set(column, field->Value().isUnassigned() ? DbValue::Null() : field->Value());
    return row;
}

} // namespace

ReportTemplateStore::ReportTemplateStore(DataStore store, Report& report, DesignerCalls calls,
                                         QWidget* parent)
    : m_store(store), m_report(report), m_calls(std::move(calls)), m_parent(parent) {}

// Saves the designer's template under v.name after confirmation, filing the previously loaded
// content as a history version first when a template was loaded.
void ReportTemplateStore::SaveBtnClick(const ReportDesignValues& v) {
    GetDataSet(m_store, QStringLiteral("select * from reporttemplate limit 0"));
    checkValues(v);
    const bool exists =
        GetSqlValue(m_store, QStringLiteral("select count(*) as cc from reporttemplate where name = :name"),
                    {v.name})
            .toInt() > 0;
    if (!confirmed(exists ? QStringLiteral("Please Confirm Overwrite Old Report !")
                          : QStringLiteral("Please Confirm Create New Report !")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto normalCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    std::optional<ColumnValues> history;
    // Built before saveTemplate overwrites the exchange template, because it reads the as-loaded
    // copies under the old report name.
    if (v.templateLoaded)
        history = historyRow(asLoaded(v), nextHistoryVersion(m_store, v.foldreportname));
    m_report.setTemplateFileName(ExchangeFilePath(ExchangeFile::Template));
    m_report.saveTemplate();
    // The preview's result is not checked; the save continues once it is closed.
    showSqlPreview(v.sqlText, m_parent);
    // Adds 0.1 and rounds to one decimal to drop floating-point drift: stored 1.2 gives
    // round(13.0) / 10 = 1.3.
    const double version = std::round((storedVersion(m_store, v.name) + 0.1) * 10) / 10;
    // The same CR LF text goes to the SQL exchange file and the sqltext column, so both match what
    // BindReportValues expects.
    const QString sqlText = ToCrLfText(v.sqlText);
    WriteFileAtomically(ExchangeFilePath(ExchangeFile::Sql),
                        ExchangeTextBytes(sqlText, ExchangeFilePath(ExchangeFile::Sql)));
    ColumnValues row;
    row.set(QStringLiteral("name"), v.name);
    // Read back from the file saveTemplate just wrote, so the stored layout is the saved one.
    row.set(QStringLiteral("template"), ReadExchangeBytes(ExchangeFilePath(ExchangeFile::Template)));
    row.set(QStringLiteral("db"), v.db);
    row.set(QStringLiteral("script"), v.script);
    row.set(QStringLiteral("script_dfm"), v.scriptDfm);
    row.set(QStringLiteral("sqltext"), sqlText);
    row.set(QStringLiteral("sqlparam"), BuildSqlParamText(v.params));
    row.set(QStringLiteral("module"), v.module);
    row.set(QStringLiteral("last_update"), ClockNow());
    row.set(QStringLiteral("report_version"), version);
    row.set(QStringLiteral("ignore_presetvalue"),
            v.ignorePresets ? QStringLiteral("Y") : QStringLiteral("N"));
    writeTemplate(m_store, row, v.name, history ? &*history : nullptr);
    if (m_calls.backToFirstPage)
        m_calls.backToFirstPage();
}

QString ReportTemplateStore::pick(const QString& caption, const QStringList& items,
                                  const QString& preset) const {
    // The preset is selected only when it is one of the items; a cancelled dialog returns an empty
    // string.
    TPickupDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.AddItems(items);
    if (items.contains(preset))
        dialog.dxPickEdit1->setCurrentText(preset);
    if (ExecModal(dialog) != mrOk)
        return QString();
    return dialog.dxPickEdit1->currentText();
}

// Restores a chosen history version of a template into reporttemplate, filing the current content
// first.
void ReportTemplateStore::AHMOfficeButton1Click(const ReportDesignValues& v) {
    QStringList names;
    for (const Row& row :
         GetDataSet(m_store, QStringLiteral("select distinct name from reporttemplate_history")).rows)
        names.append(row[0].toString());
    const QString name = pick(QStringLiteral("Choose report name"), names, v.name);
    QString version;
    if (!name.trimmed().isEmpty()) {
        QStringList items;
        const DataPacket versions =
            GetDataSet(m_store,
                       QStringLiteral("select version, create_date_time from "
                                      "reporttemplate_history where name = :name order by version"),
                       {name});
        for (const Row& row : versions.rows) {
            // A row whose date cannot be formatted is skipped and so cannot be chosen.
            try {
                items.append(row[0].toString() + QStringLiteral(": ") +
                             FormatDateTime(QStringLiteral("d mmmm eeee hh:nn:ss"), row[1].toDateTime()));
            } catch (const std::exception&) {
            }
        }
        // The text before the first colon is the version: "3: 5 March ..." gives "3".
        version = pick(QStringLiteral("Choose report version"), items, QString()).section(u':', 0, 0);
    }
    if (name.trimmed().isEmpty() || version.trimmed().isEmpty())
        return;
    // Duplicate rows of one version resolve to the most recently created.
    const DataPacket found =
        GetDataSet(m_store,
                   QStringLiteral("select template, sqltext, script, SQLParam, db, module from "
                                  "reporttemplate_history where name = :name and version = "
                                  ":version order by create_date_time desc limit 1"),
                   {name, version.trimmed().toLongLong()});
    if (found.rows.empty())
        return;
    const Row& h = found.rows.front();
    // The version's content is written to the restore files and read back, so the stored text is
    // what those files hold.
    WriteFileAtomically(ExchangeFilePath(ExchangeFile::RestoreTemplate), h[0].toBytes());
    WriteFileAtomically(ExchangeFilePath(ExchangeFile::RestoreSql),
                        ExchangeTextBytes(h[1].toString(), ExchangeFilePath(ExchangeFile::RestoreSql)));
    WriteFileAtomically(ExchangeFilePath(ExchangeFile::RestoreScript),
                        ExchangeTextBytes(h[2].toString(), ExchangeFilePath(ExchangeFile::RestoreScript)));
    ColumnValues row;
    row.set(QStringLiteral("name"), name);
    row.set(QStringLiteral("template"), ReadExchangeBytes(ExchangeFilePath(ExchangeFile::RestoreTemplate)));
    row.set(QStringLiteral("script"), ReadExchangeText(ExchangeFilePath(ExchangeFile::RestoreScript)));
    row.set(QStringLiteral("sqltext"), ReadExchangeText(ExchangeFilePath(ExchangeFile::RestoreSql)));
    row.set(QStringLiteral("sqlparam"), h[3]);
    // The content being replaced is the last save and is kept nowhere else: it is filed first, so the
    // restore can be undone. The template keeps its own module and db; a deleted one gets the version's.
    const std::optional<HistoryContent> current = storedContent(m_store, name);
    std::optional<ColumnValues> filed;
    if (current) {
        filed = historyRow(*current, nextHistoryVersion(m_store, name));
    } else {
        row.set(QStringLiteral("db"), h[4]);
        row.set(QStringLiteral("module"), h[5]);
    }
    // Listed columns only, so script_dfm, report_version and ignore_presetvalue keep their current
    // values.
    writeTemplate(m_store, row, name, filed ? &*filed : nullptr, RowWrite::ListedColumns);
    ShowMessage(QStringLiteral("Report : ") + name + u'\r' + QStringLiteral("Version : ") + version + u'\r' +
                QStringLiteral("Restore Successful"));
    if (m_calls.backToFirstPage)
        m_calls.backToFirstPage();
}

QString ReportExportFilePath(const QString& name) {
    // These names would make the file path a directory; "/" and NUL become "_", so "a/b" is saved
    // as Export/a_b.cds under the app data folder.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        throw std::runtime_error(QStringLiteral("ใช้ชื่อ \"%1\" เป็นชื่อไฟล์ส่งออกไม่ได้").arg(name).toStdString());
    QString fileName = name;
    for (QChar& c : fileName)
        if (c == u'/' || c == QChar(0))
            c = u'_';
    return AppDataFolder() + QStringLiteral("/Export/") + fileName + QStringLiteral(".cds");
}

// Exports the whole stored row of v.name to its .cds file; a missing row exits without a message.
void ReportTemplateStore::SeSkinButton1Click(const ReportDesignValues& v) {
    ClientDataSet& fcds = DataModule().fcds;
    // The shared fcds is closed on every exit, including a failed save.
    const auto closeRow = qScopeGuard([&fcds] { fcds.Close(); });
    fcds.Close();
    fcds.SetData(
        GetDataSet(m_store, QStringLiteral("select * from reporttemplate where name = :name"), {v.name}));
    if (!fcds.Active() || fcds.IsEmpty())
        return;
    const QString path = ReportExportFilePath(v.name);
    // The Export folder is created on first use.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error(QStringLiteral("สร้างโฟลเดอร์ Export ไม่ได้: %1").arg(path).toStdString());
    fcds.SaveToFile(path);
    ShowMessage(QStringLiteral("Report saved to ") + path);
}

void ReportTemplateStore::SeSkinButton2Click(const ReportDesignValues&) {
    const QString fileName = chosenFile(m_parent);
    if (fileName.isEmpty())
        return;
    // The first value is the name, since "name" heads kRowColumns and the file was refused without
    // it.
    const ColumnValues row = importedRow(fileName);
    const QString name = row.values[0].toString();
    if (!confirmed(QStringLiteral("Are you sure import report name ") + name))
        return;
    // An import files no history; with both tables InnoDB the row is replaced whole, so columns
    // the file lacks get table defaults.
    writeTemplate(m_store, row, name, nullptr);
    ShowMessage(QStringLiteral("Import Done."));
}

void ReportTemplateStore::DeleteReport1Click(const ReportDesignValues& v) {
    if (!confirmed(QStringLiteral("Are you sure to delete Report Template Name ") + v.name))
        return;
    // Only the reporttemplate row is removed; its history rows stay and can still be restored.
    GetDataSet(m_store, QStringLiteral("delete from reporttemplate where name = :name"), {v.name});
    if (m_calls.fetchLists)
        m_calls.fetchLists();
    if (m_calls.backToFirstPage)
        m_calls.backToFirstPage();
}

// Only resets the designer's layout; nothing stored in the database changes.
void ReportTemplateStore::ClearBtnClick() {
    if (confirmed(QStringLiteral("Are you want to clear designed report ?")))
        m_report.newLayout();
}
