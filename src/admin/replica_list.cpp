/*
 * Stores the replica passwords enciphered with EncipherPassword under PasswordKeyPhrase and reads
 * them back through ReadStoredPassword. CurrentReplica gives the current row with its password in
 * clear. FindArchiveItself catches a replica that is the archive itself. ReplicaSaveDelta
 * enciphers the passwords of inserted and changed rows again just before saving.
 */
#include "admin/replica_list.h"

#include "platform/crypto/password_cipher.h"
#include "platform/db/db_error.h"

QString ReplicaListSql() { return QStringLiteral("select * from replicate_slave"); }

QString StoredReplicaPassword(const QString& clear) { return EncipherPassword(clear, PasswordKeyPhrase()); }

bool ReplicaPasswordFits(const QString& clear) {
    // The limit applies to the stored text, so the password is enciphered first and that length is
    // compared with the column size.
    return StoredReplicaPassword(clear).size() <= ReplicaPasswordColumnSize;
}

QString ReplicaPasswordTooLongText() {
    return QStringLiteral("รหัสผ่านของ Slave ยาวได้ไม่เกิน 18 ตัวอักษร จึงไม่ได้บันทึก "
                          "(ข้อความที่เข้ารหัสแล้วเกิน %1 ตัวอักษรของคอลัมน์ password)")
        .arg(ReplicaPasswordColumnSize);
}

QString ClearReplicaPassword(const DbValue& stored) {
    return ReadStoredPassword(stored.toString(), PasswordKeyPhrase());
}

ReplicaRow CurrentReplica(ClientDataSet& list) {
    auto text = [&](const char* name) { return list.FieldByName(QLatin1String(name)).AsString(); };
    return {text("host"), text("database"), text("username"),
            ClearReplicaPassword(list.FieldByName(QStringLiteral("password")).Value())};
}

std::optional<QString> FindArchiveItself(ClientDataSet& list, const QString& archiveHost,
                                         const QString& archiveDatabase) {
    const DataPacket rows = list.Data();
    // The list has to have host and database columns. Their positions are looked up once and used
    // for every row.
    const int host = IndexOfField(rows.fields, QStringLiteral("host"));
    const int database = IndexOfField(rows.fields, QStringLiteral("database"));
    for (const Row& row : rows.rows) {
        const QString h = row[size_t(host)].toString();
        const QString d = row[size_t(database)].toString();
        // Host and database are joined without a separator, so host "ab" with database "c" matches
        // archive host "a" with database "bc".
        if (h + d == archiveHost + archiveDatabase)
            return QStringLiteral("Invalid host/database detected !!! ") + '\r' + h + '/' + d;
    }
    return std::nullopt;
}

Delta ReplicaSaveDelta(const ClientDataSet& list) {
    Delta delta = list.GetDelta();
    const int password = IndexOfField(delta.fields, QStringLiteral("password"));
    for (Change& change : delta.changes) {
        // Deleted rows keep their stored text, and an empty password is left as it is.
        if (change.kind == ChangeKind::Delete)
            continue;
        DbValue& value = change.current[size_t(password)];
        if (value.isEmpty())
            continue;
        // Reading the value back to clear and then enciphering it again turns a legacy clear value
        // into enciphered text on save.
        const QString clear = ClearReplicaPassword(value);
        if (!ReplicaPasswordFits(clear))
            throw DbError(ReplicaPasswordTooLongText());
        const QString stored = StoredReplicaPassword(clear);
        // A changed row marks the password touched only when the new text differs from the
        // original. An insert always marks it, so that the value is written.
        if (change.kind == ChangeKind::Modify && stored != change.original[size_t(password)].toString())
            change.touched[size_t(password)] = true;
        if (change.kind == ChangeKind::Insert)
            change.touched[size_t(password)] = true;
        value = stored;
    }
    return delta;
}
