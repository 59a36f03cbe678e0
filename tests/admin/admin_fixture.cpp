/*
 * Extends the archive test setup with the schema check's tables and the registered admin screens;
 * TearDown resets the registry and the globals they touch before the base teardown.
 */
#include "tests/admin/admin_fixture.h"

#include "admin/register_screens.h"
#include "core/schema_check.h"
#include "core/schema_check_connection.h"
#include "platform/ui/modal_screens.h"

void AdminDbTest::SetUp() {
    ArchiveDbTest::SetUp();
    CurrentUserName.clear();
    ConnectionSchemaDatabase executor(*archive);
    RunSchemaCheck(executor, [](const QString&) {});
    RegisterAdminScreens();
}

void AdminDbTest::TearDown() {
    ClearScreenRegistry();
    CurrentUserTypeId.clear();
    UseSerialFunction = false;
    DatabaseKind.clear();
    ArchiveDbTest::TearDown();
}
