/*
 * Gives each test an archive database on the primary test server, reached through both connections
 * of the data module, and a replica database on the replica server with a session of its own.
 * TearDown drops both through those sessions and clears ReplicationLogActive.
 */
#include "tests/admin/replica_fixture.h"

#include "tests/support/test_env.h"

#include <unistd.h>

void ReplicaDbTest::SetUp() {
    database = TestDatabaseName();
    RecreateTestDatabase(database);
    // Named from the process id, e.g. "qr_12345", which stays within the 20 characters
    // replicate_slave keeps.
    replicaDatabase = QStringLiteral("qr_%1").arg(getpid());
    RecreateTestDatabase(replicaDatabase, QStringLiteral("replica"));
    dm = std::make_unique<Tzev_dsdm>();
    zev_dsdm = dm.get();
    archive = dm->zev_Connection.get();
    UseTestServer(*archive, database);
    archive->Connect();
    UseTestServer(dm->zev_MyConnection, database);
    dm->zev_MyConnection.Connect();
    replica = std::make_unique<Connection>(QStringLiteral("replica"), false);
    UseTestServer(*replica, replicaDatabase, QStringLiteral("replica"));
    replica->Connect();
}

void ReplicaDbTest::TearDown() {
    // Each drop runs only over a connection that is still up, so a SetUp that failed part way
    // leaves TearDown quiet.
    if (archive && archive->Connected())
        archive->Execute("DROP DATABASE IF EXISTS `" + database + "`");
    if (replica && replica->Connected())
        replica->Execute("DROP DATABASE IF EXISTS `" + replicaDatabase + "`");
    dm.reset();
    ReplicationLogActive = false;
}

void ReplicaDbTest::CreateReplicaList() {
    archive->Execute(
        QStringLiteral("CREATE TABLE `replicate_slave` (`host` varchar(50) NOT NULL, `database` "
                       "varchar(20) DEFAULT NULL, `username` varchar(20) DEFAULT NULL, `password` "
                       "varchar(50) DEFAULT NULL, `slave_no` int(11) DEFAULT NULL, `init_wait` char(1) "
                       "DEFAULT NULL, `kav_guid` char(38) DEFAULT NULL, KEY `ix_kav_guid` (`kav_guid`)) "
                       "ENGINE=InnoDB DEFAULT CHARSET=tis620"));
}

ReplicaRow ReplicaDbTest::Replica() const {
    const TestServer s = TestDatabaseServer(QStringLiteral("replica"));
    // The replica server is named by its socket rather than by a host.
    return {s.socket, replicaDatabase, s.user, s.password};
}

QStringList ReplicaDbTest::Lines(Connection& c, const QString& statement) {
    const DataPacket packet = c.Open(statement);
    QStringList lines;
    for (const Row& row : packet.rows) {
        QStringList cells;
        for (const DbValue& v : row)
            cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        lines.append(cells.join('|'));
    }
    return lines;
}

QString ReplicaDbTest::Checksum(Connection& c, const QString& table) {
    const DataPacket packet = c.Open("CHECKSUM TABLE " + QString::fromLatin1(c.QuoteIdentifier(table)));
    // CHECKSUM TABLE answers with the table name and the checksum, so the checksum is the second
    // cell; no row gives an empty string.
    return packet.rows.empty() ? QString() : packet.rows.front().at(1).toString();
}
