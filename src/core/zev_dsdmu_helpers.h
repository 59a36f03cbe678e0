#pragma once
// Helpers of the data module's unit that need the process-wide user values.

// The error box "Access denied" + CR + CurrentUserTypeName with one OK button. It tests nothing:
// callers refuse every user type but "1" with it.
void ShowAccessDenied();
