#pragma once
// Copying the current record of one dataset into the current record of another that is being
// edited or inserted. Neither routine posts.
#include "platform/db/client_dataset.h"

// Pairs fields of the same name (each source field in order), or by position up to the shorter list
// of field definitions. Auto-increment destination fields are skipped. A null source gives a null
// destination; any other value is converted by the destination field's type, and a value it cannot
// take raises the field's DbError, the fields copied before it keeping their new values. A
// destination not in edit or insert mode raises "Dataset not in edit or insert mode".
void CopyDataSetRecord(ClientDataSet& source, ClientDataSet& destination, bool byName);

// The same pairs, auto-increment fields included; a value the destination field cannot take is
// skipped and the copy goes on. A destination not in edit or insert mode raises "SNotEditing".
void CopyMyQueryRecord(ClientDataSet& source, ClientDataSet& destination, bool byName);
