/*
 * Copies one patient's rows, and for a visit also the visit's rows, from the data module's archive
 * connection (zev_MyConnection) to its replica connection (MyConnection_slave). Each public call
 * first checks the table name against its pattern, then reconnects the replica from the
 * zev_sys_var settings. Next it makes sure every table it will write exists there, by saving the
 * archive's SHOW CREATE TABLE text to a file and running that text on the replica when
 * information_schema does not list the table. CopyRows then reads the matching archive rows and,
 * row by row, inserts those whose key the replica lacks and updates the others. The data module's
 * queries are shared state: CopyStructure rebinds MyQuery_zev to the archive, and ConnectSlave
 * rebinds MyQuery_slave to the replica.
 */
#include "core/replica_document_copy.h"

#include "core/data_routines.h"
#include "core/zev_dsdmu.h"
#include "platform/crypto/password_cipher.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/ui/dialog_service.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// One table's copy rule; Present drops listed columns that the archive's result lacks, so a list
// may name columns an older table does not have.
struct CopiedTable {
    QString table;
    QString key;             // the row key, matched on the replica
    QString whereColumn;     // the archive's rows of this column's value
    QStringList columns;     // copied, the key first
    QStringList blobColumns; // copied only when not empty
};

// Parses the port setting after trimming it, so " 3306 " gives 3306, while "" or "33o6" throws
// DbError; the throw passes out of ConnectSlave instead of turning into false.
int SlavePort(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return port;
}

// The port is parsed before Disconnect, so a bad port setting leaves the old session untouched.
// Disconnecting first makes the new host, database, port, user and password apply on the next
// Connect. Only a DbError from Connect is caught; it is shown with the host name and becomes
// false.
bool ConnectSlave() {
    Tzev_dsdm& dm = DataModule();
    Connection& slave = dm.MyConnection_slave;
    const QString host = GetSysVar(QStringLiteral("ip_slave"));
    const QString database = GetSysVar(QStringLiteral("database_slave"));
    const int port = SlavePort(GetSysVar(QStringLiteral("port_slave")));
    slave.Disconnect();
    slave.HostName = host;
    slave.Database = database;
    slave.Port = port;
    slave.User = GetSysVar(QStringLiteral("username_slave"));
    slave.Password = ReadStoredPassword(GetSysVar(QStringLiteral("password_slave")), PasswordKeyPhrase());
    dm.MyQuery_slave.SetConnection(&slave);
    try {
        slave.Connect();
        return true;
    } catch (const DbError& e) {
        ShowMessage("Connect DB Slave Error " + host + " !!!\r" + e.message());
        return false;
    }
}

// Backquotes a MySQL identifier and doubles any backquote inside it, so a`b becomes `a``b` and the
// name cannot close the quote early.
QString Quoted(const QString& name) { return '`' + QString(name).replace('`', "``") + '`'; }

QString StructureFile(const QString& table) { return GetTempFolder() + "table_" + table + ".txt"; }

// The archive's CREATE text is written to the file on every call, even when the replica already
// has the table; it is read back only when the table must be created.
void CopyStructure(const QString& table) {
    Tzev_dsdm& dm = DataModule();
    dm.MyQuery_zev.SetConnection(&dm.zev_MyConnection);
    dm.MyQuery_zev.SetParamCheck(false);
    dm.MyQuery_zev.SetSql("show create table " + Quoted(table) + " ");
    dm.MyQuery_zev.Open();
    const QString create = dm.MyQuery_zev.FieldByName(QStringLiteral("Create Table")).toString();
    QFile file(StructureFile(table));
    // Truncate keeps a shorter statement from leaving the tail of an earlier, longer one; a failed
    // open or write throws DbError with the file name and the OS text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(create.toUtf8() + '\n') < 0)
        throw DbError(QStringLiteral("เขียนแฟ้มโครงสร้างตารางไม่ได้ ") + file.fileName() + ": " +
                      file.errorString());
    file.close();
    // Returns one row with cc = 1 when the replica's database_slave schema lists the table;
    // otherwise the GROUP BY leaves no row at all, so both an empty result and 0 lead on to the
    // create.
    const DataPacket present = GetDataSetOn(
        dm.MyConnection_slave,
        QStringLiteral("SELECT if(count(*)>0,1,0) as cc  FROM information_schema.tables  WHERE table_schema "
                       "=:fdest_database  and table_name =:ftable_name  group by table_name "),
        {GetSysVar(QStringLiteral("database_slave")), table});
    if (!present.rows.empty() && present.rows.front().front().toInt() != 0)
        return;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("อ่านแฟ้มโครงสร้างตารางไม่ได้ ") + file.fileName() + ": " +
                      file.errorString());
    dm.MyQuery_slave_create_table.SetParamCheck(false);
    dm.MyQuery_slave_create_table.SetSql(QString::fromUtf8(file.readAll()).trimmed());
    dm.MyQuery_slave_create_table.ExecSql();
}

// Keeps the listed columns that the archive result has, in the list's order, so the key stays
// first and a column missing from an older table is skipped.
QStringList Present(const QStringList& columns, const FieldDefs& fields) {
    QStringList present;
    for (const QString& c : columns)
        if (IndexOfField(fields, c) >= 0)
            present.append(c);
    return present;
}

// The values must follow the order of the markers in the statement; CopyRows builds both lists
// from the same loop to keep them aligned.
void Write(Query& replica, const QString& statement, const QList<DbValue>& values) {
    replica.SetSql(statement);
    replica.SetParamValues(values);
    replica.ExecSqlPrepared();
}

// Every archive row of the table with the value, inserted or updated on the replica by its key.
void CopyRows(const CopiedTable& t, const DbValue& value) {
    Tzev_dsdm& dm = DataModule();
    // The table and column names are spliced in quoted, because names cannot be bound, while the
    // hn or vn value is bound as :value.
    const DataPacket rows = GetDataSetOn(
        dm.zev_MyConnection,
        "select * from " + Quoted(t.table) + " where " + Quoted(t.whereColumn) + " = :value", {value});
    const QStringList columns = Present(t.columns, rows.fields);
    Query replica(&dm.MyConnection_slave);
    for (const Row& row : rows.rows) {
        // The key column must be in the archive result; its value drives the existence check and,
        // for an update, the WHERE clause.
        const DbValue key = row[size_t(IndexOfField(rows.fields, t.key))];
        // One lookup on the replica for each row decides between insert and update.
        const bool found = !GetDataSetOn(dm.MyConnection_slave,
                                         "select " + Quoted(t.key) + " from " + Quoted(t.table) + " where " +
                                             Quoted(t.key) + " = :key",
                                         {key})
                                .rows.empty();
        QStringList names;
        QList<DbValue> values;
        for (const QString& c : columns) {
            const DbValue v = row[size_t(IndexOfField(rows.fields, c))];
            // On an update the key is left out of SET because it is the match condition. An empty
            // blob is left out of both statements, so an update keeps the replica's existing image
            // and an insert leaves that column to its default.
            if ((found && c == t.key) || (t.blobColumns.contains(c) && v.toBytes().isEmpty()))
                continue;
            names.append(c);
            values.append(v);
        }
        QStringList quoted;
        QStringList marks;
        for (const QString& n : names) {
            quoted.append(Quoted(n));
            // Insert markers are :name; update markers are `name` = :name, so for an update the
            // same list serves directly as the SET clause.
            marks.append(found ? Quoted(n) + " = :" + n : ":" + n);
        }
        if (!found)
            Write(replica,
                  "insert into " + Quoted(t.table) + " (" + quoted.join(", ") + ") values (" +
                      marks.join(", ") + ")",
                  values);
        else if (!names.isEmpty())
            Write(replica,
                  "update " + Quoted(t.table) + " set " + marks.join(", ") + " where " + Quoted(t.key) +
                      " = :key_value",
                  values << key);
    }
}

// Patient rows are selected by hn and matched on the replica by patient_id.
const CopiedTable kPatients{
    QStringLiteral("zev_patient"),
    QStringLiteral("patient_id"),
    QStringLiteral("hn"),
    {"patient_id", "hn", "pname", "fname", "lname", "birthday", "date_regis", "patient_type"},
    {}};

// Refuses the name with DbError before any connection or file is made.
void RequireName(bool fits, const QString& table) {
    if (!fits)
        throw DbError(QStringLiteral("ชื่อตารางไม่ถูกต้อง: ") + table);
}

} // namespace

// anchoredPattern requires the whole name to fit: "zev_hn_2564" and "zev_hn_ekg_2564" pass, while
// "zev_hn_2564x" and "zev_hn_data2" do not. The name later becomes part of statements and of the
// structure file's name.
bool IsHnDocumentTable(const QString& table) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("zev_hn_data|zev_hn_(pcu_|refer_|ekg_|ultrasound_|other_)?[0-9]{4}")));
    return pattern.match(table).hasMatch();
}

// "zev_2564_09" passes, while "zev_2564_13" and "zev_2564_9" do not.
bool IsVisitDocumentTable(const QString& table) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("zev_[0-9]{4}_(0[1-9]|1[0-2])")));
    return pattern.match(table).hasMatch();
}

// Steps in order: name check, connect, both structures, patient rows, then document rows. A throw
// after the patient copy leaves the patient rows on the replica.
bool CopyPatientToSlave(const QString& hn, const QString& hnTable) {
    RequireName(IsHnDocumentTable(hnTable), hnTable);
    if (!ConnectSlave())
        return false;
    CopyStructure(kPatients.table);
    CopyStructure(hnTable);
    CopyRows(kPatients, hn);
    // The document rows are selected by hn and matched by hn_data_id; image is written only when
    // it is not empty.
    CopyRows({hnTable,
              QStringLiteral("hn_data_id"),
              QStringLiteral("hn"),
              {"hn_data_id", "year_en", "hn", "date_regis", "birthday", "count_page", "image"},
              {"image"}},
             hn);
    return true;
}

bool CopyVisitToSlave(const QString& hn, const QString& vn, const QString& visitTable) {
    RequireName(IsVisitDocumentTable(visitTable), visitTable);
    if (!ConnectSlave())
        return false;
    // All three structures are made before any row is copied, so no insert goes to a table the
    // replica lacks.
    for (const QString& table : {kPatients.table, QStringLiteral("zev_visit_opd"), visitTable})
        CopyStructure(table);
    CopyRows(kPatients, hn);
    CopyRows({QStringLiteral("zev_visit_opd"),
              QStringLiteral("visit_opd_id"),
              QStringLiteral("vn"),
              {"visit_opd_id", "vn", "hn", "spclty", "vstdate", "staff", "year", "month", "scan_date"},
              {}},
             vn);
    // The visit table's rows are selected by vn and matched by year_month_id; image and pdf are
    // each skipped when empty.
    CopyRows({visitTable,
              QStringLiteral("year_month_id"),
              QStringLiteral("vn"),
              {"year_month_id", "year_en", "month", "hn", "vn", "spclty", "count_page", "image", "pdf"},
              {"image", "pdf"}},
             vn);
    return true;
}
