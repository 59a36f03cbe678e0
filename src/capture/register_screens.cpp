#include "capture/register_screens.h"

#include "capture/ipd_import_screens.h"

void RegisterCaptureScreens() { RegisterIpdImportScreens(); }
