#include "admin/register_screens.h"

void RegisterAdminScreens() {}
