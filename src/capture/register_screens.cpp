#include "capture/register_screens.h"

void RegisterCaptureScreens() {}
