#pragma once
// The archive fixture with captured tickets in zev_visit_loterry.
#include "tests/archive/archive_db_fixture.h"
#include "tests/support/widget_parts.h"

#include <QLineEdit>

class CutLoterryDbTest : public ArchiveDbTest {
protected:
    void SetUp() override;

    // The rows of zev_cut_loterry, one line each: the columns joined with "|", by cut_loterry_id.
    QStringList CutRows() const;
    // The last number of the counter "cut_loterry_id" (0 when it has no row).
    qint64 LastCutNumber() const;
};
