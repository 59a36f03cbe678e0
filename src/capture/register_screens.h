#pragma once
// Registers the screens of capture/ with the screen registry; called by main and by tests.
void RegisterCaptureScreens();
