/*
 * Holds the process-wide values of the data-access layer and builds the data module that owns the
 * shared connections, queries and datasets. The constructor links the providers and datasets, then
 * calls DataModuleCreate to make the heap-held connections that setSessionTimeouts needs, so that
 * order is fixed. CheckConnection_zev reads the settings file into zev_Connection and connects
 * once to learn the archive's character sets. It then reconnects zev_Connection and its copy
 * zev_MyConnection with those sets. Providers route data requests through HandleDataRequest; in
 * remote or PostgreSQL mode it fetches into FRemoteCDS, and RemoteProvider_UpdateData later sends
 * edits back.
 */
#include "core/zev_dsdmu.h"

#include "core/data_routines.h"
#include "core/installation_settings.h"
#include "core/security_settings.h"
#include "platform/db/db_error.h"
#include "platform/ui/dialog_service.h"

QString CurrentUserName;
QString CurrentUserTypeId;
QString CurrentUserTypeName;
QString ComputerHostName;
QString ComputerHostAddress;
QString DatabaseKind;
QString HospitalCode;
int HnLength = 0;
bool UseSerialFunction = false;
QString OnlineId;
QRecursiveMutex DataModuleLock;
QStringList SharedQueryList;
qint64 LastDataRequestTick = 0;
bool ReplicationLogActive = false;

// Set by the main form after it creates the module. The destructor clears it only while it still
// points to that module, so DataModule() then throws instead of returning a freed object.
Tzev_dsdm* zev_dsdm = nullptr;

Tzev_dsdm::Tzev_dsdm(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("zev_dsdm"));
    ZConnection1.Properties.Add(QStringLiteral("oidasblob=true"));
    ZConnection1.Properties.Add(QStringLiteral("mysql_codepage=tis620"));
    ZMySqlQuery1.SetParamCheck(false);
    ZMySqlQuery2.SetParamCheck(false);
    ZMySqlQuery3.SetParamCheck(false);
    // All four client datasets draw from DataSetProvider1, whose data requests reach
    // HandleDataRequest once DataModuleCreate installs the handler.
    for (ClientDataSet* ds : {&BCDS2, &FCDS3, &BCDS1, &fcds})
        ds->SetProvider(&DataSetProvider1);
    MyQuery_zev.SetSql(QStringLiteral("SHOW CREATE TABLE pttype"));
    ZQuery_zev.SetParamCheck(false);
    // DataModuleCreate must run before setSessionTimeouts, which dereferences DSDBConnection and
    // zev_Connection, and only DataModuleCreate creates those.
    DataModuleCreate();
    setSessionTimeouts();
}

Tzev_dsdm::~Tzev_dsdm() {
    if (zev_dsdm == this)
        zev_dsdm = nullptr;
}

void Tzev_dsdm::DataModuleCreate() {
    FRemoteCDS = std::make_unique<ClientDataSet>(nullptr, QStringLiteral("FRemoteCDS"));
    RemoteProvider.DataSetClient = FRemoteCDS.get();
    DSDBConnection = std::make_unique<Connection>(QStringLiteral("DSDBConnection"));
    DSDBConnection->Properties.Add(QStringLiteral("compress=true"));
    ReplQuery = std::make_unique<Query>(nullptr, QStringLiteral("ReplQuery"));
    DataSetProvider1.DataSetQuery = &ZMySqlQuery1;
    DataSetProvider1.OnDataRequest = [this](Provider& p, const DbValue& r) {
        return HandleDataRequest(&p, r);
    };
    DSDBMonitor =
        std::make_unique<MonitorSubscription>([this](const MonitorEvent& e) { ZSQLMonitorTrace(e); });
    ZMySqlQuery3.SetConnection(DSDBConnection.get());
    ZMySqlQuery2.SetConnection(DSDBConnection.get());
    zev_Connection = std::make_unique<Connection>(QStringLiteral("zev_Connection"));
    zev_Connection->Properties.Add(QStringLiteral("compress=true"));
    ReplQuery->SetConnection(zev_Connection.get());
    zr1.SetConnection(zev_Connection.get());
    // Set true here, but the main form's FormCreate sets it back to false right after creating the
    // module.
    ReplicationLogActive = true;
}

// All six connections get the same three values as text options, so a connect time-out of 30 sets
// option connect_timeout to "30".
void Tzev_dsdm::setSessionTimeouts() {
    const QString connect = QString::number(DbConnectTimeout());
    const QString read = QString::number(DbReadTimeout());
    const QString write = QString::number(DbWriteTimeout());
    for (Connection* c : {&MyConnection1, &ZConnection1, &zev_MyConnection, &MyConnection_slave,
                          DSDBConnection.get(), zev_Connection.get()}) {
        c->Properties.Set(QStringLiteral("connect_timeout"), connect);
        c->Properties.Set(QStringLiteral("read_timeout"), read);
        c->Properties.Set(QStringLiteral("write_timeout"), write);
    }
}

void Tzev_dsdm::CheckConnection() {}

void Tzev_dsdm::ZSQLMonitorTrace(const MonitorEvent& event) {
    if (OnMonitorTrace)
        OnMonitorTrace(event);
}

// Reads the Value column of each SHOW VARIABLES row. Only DbError is caught: it is shown, false is
// returned, and an output already written stays written; other exceptions pass to the caller.
bool Tzev_dsdm::connectArchiveAndReadCharsets(QString& databaseCharset, QString& serverCharset) {
    try {
        zev_Connection->Connect();
        ZQuery_zev.SetSql(QStringLiteral("show variables like \"character_set_database\" "));
        ZQuery_zev.Open();
        databaseCharset = ZQuery_zev.FieldByName(QStringLiteral("Value")).toString();
        ZQuery_zev.SetSql(QStringLiteral("show variables like \"character_set_server\" "));
        ZQuery_zev.Open();
        serverCharset = ZQuery_zev.FieldByName(QStringLiteral("Value")).toString();
        ZQuery_zev.Close();
        return true;
    } catch (const DbError& e) {
        ShowMessage("Connect Error " + zev_Connection->Database + " !!!\r" + e.message());
        return false;
    }
}

bool Tzev_dsdm::readArchiveSettings() {
    bool passwordReadable = true;
    const SecurityValues values =
        ReadSecuritySettings(zev_ini_file, CheckConnectionDefaults, &passwordReadable);
    Connection& zev = *zev_Connection;
    zev.HostName = values.dbServer;
    zev.Database = values.dbName;
    zev.User = values.userName;
    zev.Password = values.password;
    zev.Port = values.dbPort;
    // The backup folder is passed on even when the password cannot be deciphered; the main form
    // stores it in patchBackup, which Timer1Timer checks.
    if (OnPatchBackupRead)
        OnPatchBackupRead(values.patchBackup);
    return passwordReadable;
}

void Tzev_dsdm::copyToMyConnection(const QString& databaseCharset, const QString& serverCharset) {
    const Connection& zev = *zev_Connection;
    // It is disconnected before its settings are replaced; CheckConnection_zev connects it
    // afterwards.
    zev_MyConnection.Disconnect();
    zev_MyConnection.HostName = zev.HostName;
    zev_MyConnection.Database = zev.Database;
    zev_MyConnection.User = zev.User;
    zev_MyConnection.Port = zev.Port;
    zev_MyConnection.Password = zev.Password;
    MyQuery_zev.SetConnection(&zev_MyConnection);
    zev_MyConnection.Properties.Set(QStringLiteral("charset"), databaseCharset);
    // unicode is "true" only when the two sets differ: database tis620 with server latin1 gives
    // true, and tis620 on both gives false.
    zev_MyConnection.Properties.Set(QStringLiteral("unicode"), databaseCharset != serverCharset
                                                                   ? QStringLiteral("true")
                                                                   : QStringLiteral("false"));
}

void Tzev_dsdm::CheckConnection_zev() {
    Connection& zev = *zev_Connection;
    zev.Disconnect();
    const bool passwordReadable = readArchiveSettings();
    zev.Protocol = QStringLiteral("mysql-4.1");
    // tis620 is used for this first connection, which is made only to read the archive's actual
    // character sets.
    zev.Properties.Add(QStringLiteral("mysql_codepage=tis620"));
    zev.Properties.Add(QStringLiteral("client_codepage=tis620"));
    zev.Properties.Add(QStringLiteral("oidasblob=true"));
    ZQuery_zev.SetConnection(&zev);
    // With an unreadable password no connection is tried, and zev_Connection stays closed with the
    // settings just loaded.
    if (!passwordReadable) {
        ShowMessage("Connect Error " + zev.Database + " !!!\rThe stored PASSWORD cannot be deciphered");
        return;
    }
    QString databaseCharset, serverCharset;
    if (!connectArchiveAndReadCharsets(databaseCharset, serverCharset))
        return;

    // Second pass: the database charset just read is added after the tis620 options, and the same
    // settings are copied to zev_MyConnection before both connect.
    zev.Disconnect();
    zev.Properties.Add("mysql_codepage=" + databaseCharset);
    zev.Properties.Add("client_codepage=" + databaseCharset);
    zev.Properties.Add(QStringLiteral("oidasblob=true"));
    copyToMyConnection(databaseCharset, serverCharset);
    // Each connection is tried on its own, so if the first fails, its message is shown and the
    // second is still tried.
    for (Connection* c : {&zev, &zev_MyConnection}) {
        try {
            c->Connect();
        } catch (const DbError& e) {
            ShowMessage("Connect ZEVDB Error " + c->Database + " !!!\r" + e.message());
        }
    }
}

// Every path returns an empty DbValue; results reach the caller only through FRemoteCDS or the
// sender's query.
DbValue Tzev_dsdm::HandleDataRequest(Provider* sender, const DbValue& request) {
    const auto execRest = [](const QString& s) {
        // Drops the first four characters (the word EXEC) and turns double quotes into single
        // ones: EXEC update t set a="x" becomes " update t set a='x'", with the leading space
        // kept.
        return s.mid(4).replace(QLatin1Char('"'), QLatin1Char('\''));
    };
    if (RemoteDataMode || DatabaseKind == QLatin1String("PostgreSQL")) {
        const QString s = NormalizeSqlQuotes(request.toString());
        if (s.startsWith(QLatin1String("EXEC"))) {
            try {
                // The statement runs through the archive for its effect only. Its result and any
                // std::exception are dropped, and LastRemoteSql keeps the previous query.
                ArchiveGetDataSet(execRest(s));
            } catch (const std::exception&) {
            }
        } else {
            // Kept so that RemoteProvider_UpdateData can send later edits of FRemoteCDS together
            // with the query that loaded them.
            LastRemoteSql = s;
            FRemoteCDS->SetData(ArchiveGetDataSet(s));
        }
        // The update handler is set again on each request. It is also set in PostgreSQL mode
        // without RemoteDataMode, where RemoteProvider_UpdateData then does nothing.
        if (sender)
            sender->OnUpdateData = [this](Provider& p, ClientDataSet& ds) {
                RemoteProvider_UpdateData(p, ds);
            };
        return DbValue();
    }
    if (!sender)
        return DbValue();
    // Local mode needs the sender's own query; a provider without one gets the message and no SQL
    // runs.
    if (!sender->DataSetQuery) {
        ShowMessage(QStringLiteral("Unknown dataset"));
        return DbValue();
    }
    Query& query = *sender->DataSetQuery;
    const QString text = NormalizeSqlQuotes(request.toString());
    query.SetSql(text);
    // Only EXEC text is executed here, with failures dropped; any other text is only set as the
    // query's SQL and is not opened by this method.
    if (text.startsWith(QLatin1String("EXEC"))) {
        query.SetSql(execRest(text));
        try {
            query.ExecSql();
        } catch (const std::exception&) {
        }
    }
    return DbValue();
}

void Tzev_dsdm::RemoteProvider_UpdateData(Provider&, ClientDataSet& dataSet) {
    // Edits go back only in RemoteDataMode, paired with the last non-EXEC query.
    if (RemoteDataMode)
        ArchiveUpdateDelta(dataSet.GetDelta(), LastRemoteSql);
}

// Throws instead of returning null, so a call before FormCreate or after FormClose fails with a
// DbError.
Tzev_dsdm& DataModule() {
    if (!zev_dsdm)
        throw DbError(QStringLiteral("The data module does not exist"));
    return *zev_dsdm;
}

bool IsHisConnected() { return zev_dsdm && zev_dsdm->MyConnection1.Connected(); }
