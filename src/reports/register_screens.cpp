#include "reports/register_screens.h"

void RegisterReportsScreens() {}
