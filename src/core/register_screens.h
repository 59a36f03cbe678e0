#pragma once
// Registers the screens of core/ with the screen registry; called by main and by tests.
void RegisterCoreScreens();
