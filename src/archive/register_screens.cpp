#include "archive/register_screens.h"

void RegisterArchiveScreens() {}
