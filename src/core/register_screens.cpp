#include "core/register_screens.h"

void RegisterCoreScreens() {}
