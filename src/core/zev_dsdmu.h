#pragma once
// The data module: owner of the shared connections, queries and client datasets, and the
// process-wide values of the data-access layer.
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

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
extern QRecursiveMutex DataModuleLock;
extern QStringList SharedQueryList;
extern qint64 LastDataRequestTick;
extern bool ReplicationLogActive;

class Tzev_dsdm : public QObject {
    Q_OBJECT
public:
    explicit Tzev_dsdm(QObject* owner = nullptr);
    ~Tzev_dsdm() override;

    // Full path of the settings file; set by the main form when it shows.
    QString zev_ini_file;

private:
    void DataModuleCreate();
};

// The one data module, created by the main form and freed when it closes.
extern Tzev_dsdm* zev_dsdm;
