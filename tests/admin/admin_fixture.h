#pragma once
// The archive of the test's own (see ArchiveDbTest) with the schema check's tables as well and the
// admin screens registered.
#include "tests/archive/archive_db_fixture.h"
#include "tests/support/widget_parts.h"

class AdminDbTest : public ArchiveDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
