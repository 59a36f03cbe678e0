#include "core/zev_dsdmu.h"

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

Tzev_dsdm* zev_dsdm = nullptr;

Tzev_dsdm::Tzev_dsdm(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("zev_dsdm"));
    DataModuleCreate();
}

Tzev_dsdm::~Tzev_dsdm() {
    if (zev_dsdm == this)
        zev_dsdm = nullptr;
}

void Tzev_dsdm::DataModuleCreate() { ReplicationLogActive = true; }
