#pragma once
// Registers the screens of reports/ with the screen registry; called by main and by tests.
void RegisterReportsScreens();
