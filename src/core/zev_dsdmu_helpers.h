#pragma once
// Helpers of the data module's unit that need the process-wide user values.

// The error box "Access denied" + CR + CurrentUserTypeName with one OK button.
void ShowAccessDenied();
// The user logged in as an administrator (user type "1").
bool IsAdministrator();
// True for an administrator; otherwise shows ShowAccessDenied() and returns false.
bool RequireAdministrator();
