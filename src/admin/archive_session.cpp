/*
 * Copies the archive connection's endpoint and login into a given connection and reconnects it,
 * and names the per-database folder the backup dialogs open in.
 */
#include "admin/archive_session.h"

#include "core/data_routines.h"
#include "platform/os/private_files.h"
#include "platform/os/special_folders.h"

#include <QDir>

void ConnectAsArchive(Connection& c) {
    // Disconnecting first lets the settings change on a connection that is already open.
    c.Disconnect();
    const Connection& archive = ArchiveConnection();
    c.HostName = archive.HostName;
    c.Port = archive.Port;
    c.Database = archive.Database;
    c.User = archive.User;
    c.Password = archive.Password;
    c.Connect();
}

QString BackupBrowseFolder() {
    const QString folder =
        GetSpecialFolder(35) + u'/' + ArchiveConnection().Database + QStringLiteral("_backup/");
    MakePrivateFolder(folder);
    return folder;
}
