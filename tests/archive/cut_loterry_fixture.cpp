#include "tests/archive/cut_loterry_fixture.h"

void CutLoterryDbTest::SetUp() {
    ArchiveDbTest::SetUp();
    archive->Execute(QStringLiteral(
        "insert into zev_visit_loterry (visit_opd_id, loterry_number, installment, set_no, year_2digit) "
        "values "
        "(501, '123456', '01', '23', '64'), (502, '654321', '16', '07', '65'), (503, '', '02', '', '66')"));
    archive->Execute(QStringLiteral("insert into serial (name, serial_no) values ('cut_loterry_id', 41)"));
}

QStringList CutLoterryDbTest::CutRows() const {
    return Rows(QStringLiteral("select cut_loterry_id, visit_opd_id, loterry_number, installment, "
                               "set_no, year_2digit, cut_date, staff,"
                               " customer, tel_customer, note_customer, last_datetime from "
                               "zev_cut_loterry order by cut_loterry_id"));
}

qint64 CutLoterryDbTest::LastCutNumber() const {
    const DataPacket packet =
        archive->Open(QStringLiteral("select serial_no from serial where name='cut_loterry_id'"));
    return packet.rows.empty() ? 0 : packet.rows.front().front().toInt();
}
