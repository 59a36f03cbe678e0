#pragma once
// Registers the screens of admin/ with the screen registry; called by main and by tests.
void RegisterAdminScreens();
