#pragma once
// The counter "user_id" of the user register and its editor.

// Sets the counter "user_id" to the highest user_id taken as a number, creating its row when missing.
// When there is no highest id (an empty zev_user) or this fails, one number is taken from the
// counter and "Error serial zev_user : " + the error text is shown.
void SyncUserCounter();

// The user row of the id, as its editor loads and saves it.
QString UserRowSql();
