/*
 * Implements the shared database routines for the archive and hospital-system connections. Each
 * read builds a randomly named query and provider on a connection; it either executes a changing
 * statement or returns the rows as a data packet, which the value, list and IN-list helpers then
 * reduce. Deltas are saved in two passes: key columns first, then all columns for the changes
 * refused. Serial numbers come from the `serial` table, either through a server function or under
 * a write lock. Hospital-system reads hold DataModuleLock, and most routines first run pending
 * events, so other handlers may run before a statement.
 */
#include "core/data_routines.h"

#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/db/delta_resolver.h"
#include "platform/db/provider.h"
#include "platform/db/query.h"
#include "platform/os/clock.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <chrono>

bool RemoteDataMode = false;
QString LastRemoteSql;

namespace {

Connection& his() { return *DataModule().DSDBConnection; }

// Returns the prefix followed by a random number below bound, such as "Q523".
QString randomName(const char* prefix, quint32 bound) {
    return QLatin1String(prefix) + QString::number(QRandomGenerator::global()->bounded(bound));
}

// Pending events include user input, so interface handlers can run here, in the middle of a
// database routine.
void letPendingMessagesRun() { QCoreApplication::processEvents(); }

// Returns an unassigned value when the data set is inactive or has no rows.
DbValue firstValue(const DataPacket& packet) {
    ClientDataSet dataSet;
    dataSet.SetData(packet);
    return dataSet.Active() && dataSet.RecordCount() > 0 ? dataSet.Fields(0).Value() : DbValue();
}

// Appends without clearing; the caller empties SharedQueryList first. The result is always a
// reference to that one global list.
const QStringList& fillSharedList(const DataPacket& packet) {
    ClientDataSet dataSet;
    dataSet.SetData(packet);
    if (dataSet.Active())
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            SharedQueryList.append(dataSet.Fields(0).AsString());
    return SharedQueryList;
}

// A missing row throws DbError instead of returning 0, so an absent counter is not taken for zero.
qint64 singleInteger(Query& q, const QString& sql, const QString& name, const char* field) {
    q.SetSql(sql);
    q.SetParam(QStringLiteral("name"), name);
    q.Open();
    if (q.Eof())
        throw DbError(QStringLiteral("The counter \"%1\" has no row").arg(name));
    return q.FieldByName(QLatin1String(field)).toInt();
}

void execWithName(Query& q, const QString& sql, const QString& name) {
    q.SetSql(sql);
    q.SetParam(QStringLiteral("name"), name);
    q.ExecSql();
}

// Makes sure the counter row exists with a non-null serial_no, then increments it and reads it
// back. A missing name is inserted at 0 and returns 1; a null value is reset to 0 and returns 1; a
// value of 41 returns 42. The caller's table lock keeps other sessions from changing the row
// between the increment and the read.
qint64 drawUnderLock(Query& q, const QString& name) {
    if (singleInteger(
            q, QStringLiteral("select count(*) as cc from serial where name=:name and serial_no is not null"),
            name, "cc") == 0) {
        const bool exists =
            singleInteger(q, QStringLiteral("select count(*) as cc from serial where name=:name"), name,
                          "cc") > 0;
        execWithName(q,
                     exists ? QStringLiteral("update serial set serial_no=0 where name=:name")
                            : QStringLiteral("insert into serial (name, serial_no) values (:name, 0)"),
                     name);
    }
    execWithName(q, QStringLiteral("update serial set serial_no=serial_no+1 where name=:name"), name);
    return singleInteger(q, QStringLiteral("select serial_no from serial where name=:name"), name,
                         "serial_no");
}

} // namespace

// The order matters: if "^^" were replaced first, the double quote it produces would then become a
// single quote. For example, name="a^^b" becomes name='a"b'.
QString NormalizeSqlQuotes(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    s.replace(QLatin1String("^^"), QLatin1String("\""));
    return s;
}

// Tests only the leading word, after leading blanks are trimmed and case is ignored; anything
// starting with one of the words counts as executing.
bool IsExecutingStatement(const QString& statement) {
    const QString s = statement.trimmed().toUpper();
    for (const char* word : {"UPDATE", "DROP", "CREATE", "ALTER", "DELETE", "INSERT"})
        if (s.startsWith(QLatin1String(word)))
            return true;
    return false;
}

qint64 CurrentTickCount() {
    using namespace std::chrono;
    // steady_clock never jumps when the wall clock is changed, but its epoch is unspecified, so
    // only differences between ticks carry meaning.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Connection& ArchiveConnection() { return *DataModule().zev_Connection; }

DataPacket GetDataSetOn(Connection& connection, const QString& statement, const ParamValues& params) {
    LastDataRequestTick = CurrentTickCount();
    // One random number names both objects; n = 4711 gives P4711 and Q4711.
    const quint32 n = QRandomGenerator::global()->bounded(10000000u);
    const bool executing = IsExecutingStatement(statement);
    Provider provider(QStringLiteral("P%1").arg(n));
    Query query(&connection, QStringLiteral("Q%1").arg(n));
    query.SetSql(NormalizeSqlQuotes(statement));
    query.SetParamValues(params);
    provider.DataSetQuery = &query;
    // An executed statement bypasses the provider and returns an empty packet.
    if (executing) {
        query.ExecSql();
        return DataPacket();
    }
    return provider.GetRecords();
}

DataPacket ArchiveGetDataSet(const QString& statement, const ParamValues& params) {
    letPendingMessagesRun();
    return GetDataSetOn(ArchiveConnection(), statement, params);
}

DataPacket HisGetDataSet(const QString& statement, const ParamValues& params) {
    letPendingMessagesRun();
    // The lock is taken after pending events have run and is held for the whole statement; the
    // archive routines take no lock.
    const QMutexLocker lock(&DataModuleLock);
    return GetDataSetOn(his(), statement, params);
}

DataPacket ArchiveMyGetDataSet(const QString& statement, const ParamValues& params) {
    letPendingMessagesRun();
    return GetDataSetOn(DataModule().zev_MyConnection, statement, params);
}

int UpdateDeltaOn(Connection& connection, const Delta& delta, const QString& statement,
                  const ParamValues& params, QStringList* errors) {
    // The provider reuses the query's digits, so "Q123" pairs with "P123".
    const QString name = randomName("Q", 1000000u);
    LastDataRequestTick = CurrentTickCount();
    Query query(&connection, name);
    letPendingMessagesRun();
    Provider provider(QStringLiteral("P") + name.mid(1));
    query.SetSql(NormalizeSqlQuotes(statement));
    query.SetParamValues(params);
    query.StatementBytes(); // every parameter has its value
    provider.DataSetQuery = &query;
    letPendingMessagesRun();
    // The first pass locates each changed row by its key columns only.
    const ResolveResult first = ApplyDelta(connection, delta, WhereMode::KeyOnly);
    // errors is cleared only after the first pass, so it keeps its old content if ApplyDelta
    // throws.
    if (errors)
        errors->clear();
    if (first.errorCount == 0)
        return 0;
    // Only what the first attempt refused is tried again, located on all its original columns.
    const ResolveResult second = ApplyDelta(connection, delta, WhereMode::AllColumns, &first.refused);
    // Only the second pass's texts and count are reported. If three changes are refused at first
    // and one is still refused, the result is 1.
    if (errors)
        *errors = second.errors;
    return second.errorCount;
}

int ArchiveUpdateDelta(const Delta& delta, const QString& statement, const ParamValues& params,
                       QStringList* errors) {
    return UpdateDeltaOn(ArchiveConnection(), delta, statement, params, errors);
}

int HisUpdateDelta(const Delta& delta, const QString& statement, const ParamValues& params,
                   QStringList* errors) {
    return UpdateDeltaOn(his(), delta, statement, params, errors);
}

DbValue ArchiveGetSqlValue(const QString& statement, const ParamValues& params) {
    return firstValue(ArchiveGetDataSet(statement, params));
}

DbValue HisGetSqlValue(const QString& statement, const ParamValues& params) {
    return firstValue(HisGetDataSet(statement, params));
}

const QStringList& ArchiveGetSqlStringList(const QString& statement, const ParamValues& params) {
    // The list is cleared before the query, so it is left empty if the query throws.
    SharedQueryList.clear();
    return fillSharedList(ArchiveGetDataSet(statement, params));
}

const QStringList& HisGetSqlStringList(const QString& statement, const ParamValues& params) {
    SharedQueryList.clear();
    return fillSharedList(HisGetDataSet(statement, params));
}

QString SubQueryItemText(const QString& text) {
    QString item = text;
    // For example, a'b\c becomes ab\\c.
    item.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
    item.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return item;
}

QString SubQueryListOf(const DataPacket& packet) {
    ClientDataSet dataSet;
    dataSet.SetData(packet);
    // Only a SmallInt or Integer first column counts as numeric. Any other type, including other
    // number types, is quoted as text, so values 3, blank and 7 give "3,-1,7", while text a and b
    // gives "'a','b'".
    const bool numeric = dataSet.Active() && (dataSet.FieldDefinitions()[0].type == FieldType::SmallInt ||
                                              dataSet.FieldDefinitions()[0].type == FieldType::Integer);
    QStringList items;
    if (dataSet.Active()) {
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            const QString text = dataSet.Fields(0).AsString();
            if (numeric)
                items.append(text.trimmed().isEmpty() ? QStringLiteral("-1") : text);
            else
                items.append(QLatin1Char('\'') + SubQueryItemText(text) + QLatin1Char('\''));
        }
    }
    if (items.isEmpty())
        return numeric ? QStringLiteral("-999") : QStringLiteral("\"\"");
    return items.join(QLatin1Char(',')).trimmed();
}

QString HisGetSubQueryList(const QString& statement, const ParamValues& params) {
    return SubQueryListOf(HisGetDataSet(statement, params));
}

qint64 GetSerialNumberOn(Connection& connection, const QString& name) {
    Query q(&connection, QStringLiteral("SerialQuery"));
    // With the server function, no table lock is taken.
    if (UseSerialFunction)
        return singleInteger(q, QStringLiteral("select get_serialnumber(:name) as cc "), name, "cc");
    q.SetSql(QStringLiteral("LOCK TABLES serial WRITE"));
    q.ExecSql();
    qint64 number = 0;
    try {
        number = drawUnderLock(q, name);
    } catch (...) {
        try {
            q.SetSql(QStringLiteral("UNLOCK TABLES"));
            q.ExecSql();
        } catch (const DbError&) {
        }
        throw;
    }
    q.SetSql(QStringLiteral("UNLOCK TABLES"));
    q.ExecSql();
    return number;
}

qint64 ArchiveGetSerialNumber(const QString& name) { return GetSerialNumberOn(ArchiveConnection(), name); }

qint64 HisGetSerialNumber(const QString& name) { return GetSerialNumberOn(his(), name); }

// Returns sys_value for the name. A missing row is created holding only sys_name, and the empty
// text is returned. Exceptions derived from std::exception are shown to the operator, and the
// result is then empty. fcds is the data module's shared data set, closed before use and on every
// path.
QString GetSysVar(const QString& name) {
    letPendingMessagesRun();
    QString result;
    ClientDataSet& fcds = DataModule().fcds;
    fcds.Close();
    try {
        fcds.SetData(ArchiveGetDataSet(
            QStringLiteral("select count(*) as cc from zev_sys_var where sys_name=:sys_name"), {name}));
        const qint64 count = fcds.FieldByName(QStringLiteral("cc")).AsInteger();
        fcds.Close();
        if (count <= 0) {
            const QString sql = QStringLiteral("select * from zev_sys_var where sys_name=:sys_name");
            fcds.SetData(ArchiveGetDataSet(sql, {name}));
            letPendingMessagesRun();
            fcds.Insert();
            fcds.FieldByName(QStringLiteral("sys_name")).SetValue(name);
            fcds.Post();
            // The new row is written only if Post recorded a change.
            if (fcds.ChangeCount() > 0)
                ArchiveUpdateDelta(fcds.GetDelta(), sql, {name});
        } else {
            fcds.SetData(ArchiveGetDataSet(
                QStringLiteral("select sys_value from zev_sys_var where sys_name=:sys_name"), {name}));
            result = fcds.FieldByName(QStringLiteral("sys_value")).AsString();
            fcds.Close();
        }
    } catch (const std::exception& e) {
        ShowMessage("Error : Get Variable " + name + "\r" + QString::fromStdString(e.what()));
    }
    fcds.Close();
    return result;
}

void SetSysVar(const QString& name, const QString& value) {
    // The call first creates the row if it is missing, so Edit below acts on an existing row.
    GetSysVar(name);
    const QString sql = QStringLiteral("select * from zev_sys_var where sys_name=:sys_name");
    ClientDataSet dataSet;
    dataSet.SetData(ArchiveGetDataSet(sql, {name}));
    dataSet.Edit();
    dataSet.FieldByName(QStringLiteral("sys_value")).SetValue(value);
    dataSet.Post();
    QStringList errors;
    // Refused changes become one DbError, with the server texts joined by newlines.
    if (dataSet.ChangeCount() > 0 && ArchiveUpdateDelta(dataSet.GetDelta(), sql, {name}, &errors) > 0)
        throw DbError(errors.join(QLatin1Char('\n')));
}

// Exceptions derived from std::exception are dropped, so a failure to record history does not
// reach the caller. The sixth parameter is ignored.
void AddUserHistory(const QString& user, const QString& detail, const QString& hn, const QString& vn,
                    const QString& an, const QString&) {
    try {
        const QString sql =
            QStringLiteral("select * from zev_user_history where user_history_id=\"-1\" limit 1");
        ClientDataSet dataSet;
        dataSet.SetData(ArchiveGetDataSet(sql));
        dataSet.Insert();
        dataSet.FieldByName(QStringLiteral("user_history_id"))
            .SetValue(ArchiveGetSerialNumber(QStringLiteral("user_history_id")));
        dataSet.FieldByName(QStringLiteral("user_id")).SetValue(user);
        dataSet.FieldByName(QStringLiteral("detail")).SetValue(detail);
        dataSet.FieldByName(QStringLiteral("hn")).SetValue(hn);
        dataSet.FieldByName(QStringLiteral("vn")).SetValue(vn);
        dataSet.FieldByName(QStringLiteral("an")).SetValue(an);
        dataSet.FieldByName(QStringLiteral("history_date")).SetValue(ClockNow());
        // Only tables that have a computer column receive the host name.
        if (std::optional<Field> computer = dataSet.FindField(QStringLiteral("computer")))
            computer->SetValue(ComputerHostName);
        dataSet.Post();
        ArchiveUpdateDelta(dataSet.GetDelta(), sql);
    } catch (const std::exception&) {
    }
}

QString GetOnlineId() { return OnlineId; }

// Every store other than Hospital maps to the archive connection.
Connection& StoreConnection(DataStore store) {
    return store == DataStore::Hospital ? his() : ArchiveConnection();
}

DataPacket GetDataSet(DataStore store, const QString& statement, const ParamValues& params) {
    return store == DataStore::Hospital ? HisGetDataSet(statement, params)
                                        : ArchiveGetDataSet(statement, params);
}

DbValue GetSqlValue(DataStore store, const QString& statement, const ParamValues& params) {
    return store == DataStore::Hospital ? HisGetSqlValue(statement, params)
                                        : ArchiveGetSqlValue(statement, params);
}

int UpdateDelta(DataStore store, const Delta& delta, const QString& statement, const ParamValues& params,
                QStringList* errors) {
    return store == DataStore::Hospital ? HisUpdateDelta(delta, statement, params, errors)
                                        : ArchiveUpdateDelta(delta, statement, params, errors);
}

qint64 GetSerialNumber(DataStore store, const QString& name) {
    return store == DataStore::Hospital ? HisGetSerialNumber(name) : ArchiveGetSerialNumber(name);
}
