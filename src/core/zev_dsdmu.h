#pragma once
// The data module: owner of the shared connections, queries, providers and client datasets, and
// the process-wide values of the data-access layer.
#include "platform/db/client_dataset.h"
#include "platform/db/connection.h"
#include "platform/db/provider.h"
#include "platform/db/query.h"
#include "platform/db/statement_monitor.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

extern QString CurrentUserName;
extern QString CurrentUserTypeId;
extern QString CurrentUserTypeName;
extern QString ComputerHostName;
extern QString ComputerHostAddress;
extern QString DatabaseKind;
extern QString HospitalCode;
extern int HnLength;
extern bool UseSerialFunction;
extern QString OnlineId;
// Held by HisGetDataSet for its whole run; re-entrant for the thread that holds it.
extern QRecursiveMutex DataModuleLock;
// The one list that the GetSqlStringList routines clear, fill and return.
extern QStringList SharedQueryList;
// Millisecond tick stamped by the GetDataSet and UpdateDelta routines.
extern qint64 LastDataRequestTick;
extern bool ReplicationLogActive;

// Which client dataset a grid or report shows.
struct DataSource {
    ClientDataSet* DataSet = nullptr;
};

class Tzev_dsdm : public QObject {
    Q_OBJECT
public:
    explicit Tzev_dsdm(QObject* owner = nullptr);
    ~Tzev_dsdm() override;

    // Design-time components, in declaration order.
    Connection MyConnection1{QStringLiteral("MyConnection1"), false};
    ClientDataSet reportcds{nullptr, QStringLiteral("reportcds")};
    Provider DataSetProvider1{QStringLiteral("DataSetProvider1")};
    DataSource reportds{&reportcds};
    Connection ZConnection1{QStringLiteral("ZConnection1")};
    Query ZMySqlQuery1{&ZConnection1, QStringLiteral("ZMySqlQuery1")};
    Query zr1{nullptr, QStringLiteral("zr1")};
    Query ZMySqlQuery2{nullptr, QStringLiteral("ZMySqlQuery2")};
    Query ZMySqlQuery3{nullptr, QStringLiteral("ZMySqlQuery3")};
    ClientDataSet bcds3{nullptr, QStringLiteral("bcds3")};
    ClientDataSet BCDS2{nullptr, QStringLiteral("BCDS2")};
    ClientDataSet FCDS3{nullptr, QStringLiteral("FCDS3")};
    ClientDataSet BCDS1{nullptr, QStringLiteral("BCDS1")};
    ClientDataSet fcds{nullptr, QStringLiteral("fcds")};
    Provider RemoteProvider{QStringLiteral("RemoteProvider")};
    Connection zev_MyConnection{QStringLiteral("zev_MyConnection"), false};
    Query MyQuery_zev{nullptr, QStringLiteral("MyQuery_zev")};
    Query ZQuery_zev{nullptr, QStringLiteral("ZQuery_zev")};
    Connection MyConnection_slave{QStringLiteral("MyConnection_slave"), false};
    Query MyQuery_slave{&MyConnection_slave, QStringLiteral("MyQuery_slave")};
    Query MyQuery_slave_create_table{&MyConnection_slave, QStringLiteral("MyQuery_slave_create_table")};

    // Made by DataModuleCreate.
    std::unique_ptr<ClientDataSet> FRemoteCDS;
    std::unique_ptr<Connection> DSDBConnection;
    std::unique_ptr<Query> ReplQuery;
    std::unique_ptr<MonitorSubscription> DSDBMonitor;
    std::unique_ptr<Connection> zev_Connection;

    // Full path of the settings file; set by the main form when it shows.
    QString zev_ini_file;
    // Receives the setting "patchBackup" that CheckConnection_zev reads; the main form keeps it.
    std::function<void(const QString&)> OnPatchBackupRead;
    // The trace step of the statement monitor, installed by the SQL trace.
    std::function<void(const MonitorEvent&)> OnMonitorTrace;

    // Takes no action: the hospital-system connections get no server in this edition.
    void CheckConnection();
    // Opens zev_Connection and zev_MyConnection from the settings file; failures are shown.
    void CheckConnection_zev();
    void ZSQLMonitorTrace(const MonitorEvent& event);

    // The data-request handler of the providers; returns no data.
    DbValue HandleDataRequest(Provider* sender, const DbValue& request);
    void RemoteProvider_UpdateData(Provider& sender, ClientDataSet& dataSet);

private:
    void DataModuleCreate();
    // The installation's time-outs into the option list of every connection of the module.
    void setSessionTimeouts();
    // Reads section "SECURITY" into zev_Connection; false when the password cannot be deciphered.
    bool readArchiveSettings();
    bool connectArchiveAndReadCharsets(QString& databaseCharset, QString& serverCharset);
    void copyToMyConnection(const QString& databaseCharset, const QString& serverCharset);
};

// The one data module, created by the main form and freed when it closes.
extern Tzev_dsdm* zev_dsdm;
// The data module; throws DbError when there is none.
Tzev_dsdm& DataModule();

// Whether the hospital-system connection MyConnection1 is open.
bool IsHisConnected();
