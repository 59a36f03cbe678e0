/*
 * Builds the same per-test database as the archive fixture and then seeds it for ticket-cutting
 * tests. Three captured tickets go into zev_visit_loterry, and the counter cut_loterry_id starts
 * at 41. The clock is frozen at kNow and a fixed user name is set. CutRows returns zev_cut_loterry
 * as pipe-joined lines in cut_loterry_id order, and LastCutNumber reads the counter, so tests can
 * check both the rows written and how far the counter moved. TearDown clears the clock and user
 * and then drops the database.
 */
#include "tests/archive/cut_loterry_fixture.h"

#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "platform/db/sql_script.h"
#include "platform/os/clock.h"
#include "tests/support/test_env.h"

namespace {

const QString kAdminDigest = QStringLiteral("0123456789abcdef0123456789abcdef");

} // namespace

void CutLoterryDbTest::SetUp() {
    database = TestDatabaseName();
    RecreateTestDatabase(database);
    dm = std::make_unique<Tzev_dsdm>();
    zev_dsdm = dm.get();
    archive = dm->zev_Connection.get();
    UseTestServer(*archive, database);
    archive->Connect();
    UseTestServer(dm->zev_MyConnection, database);
    dm->zev_MyConnection.Connect();
    ConnectionSchemaDatabase executor(*archive);
    RunSqlScript(executor, EmptySchemaScript(kAdminDigest));
    RunSqlScript(executor, ExpectedTablesScript());
    // Visit 503 has an empty loterry_number and set_no, which gives tests a ticket with blank
    // fields.
    archive->Execute(QStringLiteral(
        "insert into zev_visit_loterry (visit_opd_id, loterry_number, installment, set_no, year_2digit) "
        "values "
        "(501, '123456', '01', '23', '64'), (502, '654321', '16', '07', '65'), (503, '', '02', '', '66')"));
    // The counter starts at 41, so LastCutNumber returns 41 until something advances it.
    archive->Execute(QStringLiteral("insert into serial (name, serial_no) values ('cut_loterry_id', 41)"));
    CurrentUserName = QStringLiteral("สมศรี");
    SetClock([] { return kNow; });
}

void CutLoterryDbTest::TearDown() {
    SetClock({});
    CurrentUserName.clear();
    // The database is dropped through archive before dm.reset() releases the connection that
    // archive points into.
    if (archive && archive->Connected())
        archive->Execute("DROP DATABASE IF EXISTS `" + database + "`");
    dm.reset();
}

std::unique_ptr<Connection> CutLoterryDbTest::OtherSession() const {
    auto c = std::make_unique<Connection>(QStringLiteral("other"), false);
    UseTestServer(*c, database);
    c->Connect();
    return c;
}

QStringList CutLoterryDbTest::CutRows() const {
    // The column order is fixed here, and test expectations compare against it, so a line reads
    // id|visit|number|installment|set|year|cut_date|staff|customer|tel|note|last_datetime.
    const DataPacket packet =
        archive->Open(QStringLiteral("select cut_loterry_id, visit_opd_id, loterry_number, installment, "
                                     "set_no, year_2digit, cut_date, staff,"
                                     " customer, tel_customer, note_customer, last_datetime from "
                                     "zev_cut_loterry order by cut_loterry_id"));
    QStringList lines;
    for (const Row& row : packet.rows) {
        QStringList values;
        for (const DbValue& v : row)
            values.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}

qint64 CutLoterryDbTest::LastCutNumber() const {
    const DataPacket packet =
        archive->Open(QStringLiteral("select serial_no from serial where name='cut_loterry_id'"));
    // The first column of the first row is read. When no counter row exists, the result is 0
    // rather than an error.
    return packet.rows.empty() ? 0 : packet.rows.front().front().toInt();
}
