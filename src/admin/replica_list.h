#pragma once
// The list of replica servers (table replicate_slave) as the replication screen keeps it: the stored
// password text stays in the dataset, so that a keyless row is matched on its columns as stored;
// only the current password of an inserted or changed row is enciphered again when saving.
#include "platform/db/client_dataset.h"

#include <QString>

#include <optional>

// "select * from replicate_slave"
QString ReplicaListSql();

// The enciphered text has to fit the 50 characters of replicate_slave.password.
inline constexpr int ReplicaPasswordColumnSize = 50;
// Whether the clear password's enciphered text fits the column (passwords up to 18 characters).
bool ReplicaPasswordFits(const QString& clear);
// The refusal of a password that does not fit.
QString ReplicaPasswordTooLongText();

// The enciphered text of a clear password, as it is stored.
QString StoredReplicaPassword(const QString& clear);
// The clear password of a stored text (enciphered, or a legacy clear value).
QString ClearReplicaPassword(const DbValue& stored);

// One replica: the current row of the list.
struct ReplicaRow {
    QString host;
    QString database;
    QString username;
    QString password; // clear
};
ReplicaRow CurrentReplica(ClientDataSet& list);

// The refusal of the first row whose host and database, joined, equal the archive's joined the same way.
std::optional<QString> FindArchiveItself(ClientDataSet& list, const QString& archiveHost,
                                         const QString& archiveDatabase);

// The list's delta with the current password of every inserted and changed row enciphered again.
// Throws DbError with ReplicaPasswordTooLongText() when one does not fit.
Delta ReplicaSaveDelta(const ClientDataSet& list);
