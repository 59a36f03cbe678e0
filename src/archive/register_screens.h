#pragma once
// Registers the screens of archive/ with the screen registry; called by main and by tests.
void RegisterArchiveScreens();
