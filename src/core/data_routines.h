#pragma once
// The routines through which every screen reads and writes the archive (zev_Connection) and the
// hospital-system (DSDBConnection) databases. Statements pass NormalizeSqlQuotes first; values
// always travel as bound ":name" parameters.
#include "platform/db/client_dataset.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

using ParamValues = QList<DbValue>;

// Selects the serving branch of HandleDataRequest; no code sets it.
extern bool RemoteDataMode;
// The statement whose rows HandleDataRequest last served.
extern QString LastRemoteSql;

// Every double quote becomes a single quote, then every "^^" a double quote.
QString NormalizeSqlQuotes(const QString& text);
// UPDATE, DROP, CREATE, ALTER, DELETE and INSERT statements are executed, the others opened.
bool IsExecutingStatement(const QString& statement);
// The millisecond tick of LastDataRequestTick.
qint64 CurrentTickCount();

// zev_Connection of the data module; throws DbError when there is no data module.
Connection& ArchiveConnection();

// Statement to data packet; an executed statement gives a packet without columns.
DataPacket ArchiveGetDataSet(const QString& statement, const ParamValues& params = {});
DataPacket HisGetDataSet(const QString& statement, const ParamValues& params = {});
DataPacket ArchiveMyGetDataSet(const QString& statement, const ParamValues& params = {});

// Applies the delta; returns the number of refused changes (0: saved). When errors is given it
// receives the server's text of each refused change.
int ArchiveUpdateDelta(const Delta& delta, const QString& statement, const ParamValues& params = {},
                       QStringList* errors = nullptr);
int HisUpdateDelta(const Delta& delta, const QString& statement, const ParamValues& params = {},
                   QStringList* errors = nullptr);

// The first column of the first row; unassigned when there is no row.
DbValue ArchiveGetSqlValue(const QString& statement, const ParamValues& params = {});
DbValue HisGetSqlValue(const QString& statement, const ParamValues& params = {});

// SharedQueryList filled with the first column of every row; the next call empties it.
const QStringList& ArchiveGetSqlStringList(const QString& statement, const ParamValues& params = {});
const QStringList& HisGetSqlStringList(const QString& statement, const ParamValues& params = {});

// The text of an IN list item: its single and double quotes removed, its backslashes doubled.
QString SubQueryItemText(const QString& text);
// The first column as the text of an SQL IN list.
QString HisGetSubQueryList(const QString& statement, const ParamValues& params = {});
// The items of an IN list for a packet's first column ("-999" or two double quotes when empty).
QString SubQueryListOf(const DataPacket& packet);

// The next number of a named counter, taken under the table lock of `serial`.
qint64 ArchiveGetSerialNumber(const QString& name);
qint64 HisGetSerialNumber(const QString& name);

QString GetSysVar(const QString& name);
// Throws DbError with the server's texts when the archive refuses the change.
void SetSysVar(const QString& name, const QString& value);
void AddUserHistory(const QString& user, const QString& detail, const QString& hn, const QString& vn,
                    const QString& an, const QString& unused = QString());
QString GetOnlineId();

// The database of a screen written once for both: the hospital system's or the archive; each call
// takes the store's connection as it is at that moment.
enum class DataStore { Hospital, Archive };

// The store's connection: DSDBConnection or zev_Connection of the data module.
Connection& StoreConnection(DataStore store);
// The His* or Archive* routine of the store.
DataPacket GetDataSet(DataStore store, const QString& statement, const ParamValues& params = {});
DbValue GetSqlValue(DataStore store, const QString& statement, const ParamValues& params = {});
int UpdateDelta(DataStore store, const Delta& delta, const QString& statement, const ParamValues& params = {},
                QStringList* errors = nullptr);
qint64 GetSerialNumber(DataStore store, const QString& name);

// The routines on a given connection, behind the pairs above.
DataPacket GetDataSetOn(Connection& connection, const QString& statement, const ParamValues& params);
int UpdateDeltaOn(Connection& connection, const Delta& delta, const QString& statement,
                  const ParamValues& params, QStringList* errors = nullptr);
qint64 GetSerialNumberOn(Connection& connection, const QString& name);
