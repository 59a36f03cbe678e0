/*
 * Formats the archive connection as host/database for display, or just "/" when no connection
 * exists.
 */
#include "core/connection_state.h"

#include "core/zev_dsdmu.h"

QString ArchiveConnectionText() {
    if (!zev_dsdm || !zev_dsdm->zev_Connection)
        return QStringLiteral("/");
    return zev_dsdm->zev_Connection->HostName + "/" + zev_dsdm->zev_Connection->Database;
}
