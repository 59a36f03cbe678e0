#pragma once
// The data module's copies of one patient's documents to the replica server named by the settings of
// zev_sys_var: tables the replica lacks are made from the archive's CREATE statements, rows are
// inserted or updated by key, blobs copied only when not empty and sent in the binary protocol.
#include <QString>

// zev_hn_data, or zev_hn_ (or zev_hn_pcu_, _refer_, _ekg_, _ultrasound_, _other_) + a four-digit year.
bool IsHnDocumentTable(const QString& table);
// "zev_" + a four-digit year + "_" + a month "01" to "12".
bool IsVisitDocumentTable(const QString& table);

// Both return false when the replica could not be connected (the message is shown then). Any later
// error passes to the caller; the rows of earlier steps stay on the replica. A table name that does
// not fit its pattern is refused with DbError.
bool CopyPatientToSlave(const QString& hn, const QString& hnTable);
bool CopyVisitToSlave(const QString& hn, const QString& vn, const QString& visitTable);
