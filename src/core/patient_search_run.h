#pragma once
// The patient search as the finder runs it: the card-number step on the hospital database, then the
// archive's patients with a row limit, every value bound.
#include "core/data_routines.h"
#include "core/patient_search_sql.h"

struct PatientSearchRun {
    QString sqlText; // the archive statement without its row limit
    DataPacket rows; // code, ptname, hn
};

// The card step runs only while the hospital connection (DSDBConnection) is open. Today is the
// program clock's date, the length of a full hospital number HnLength. Database errors reach the caller.
PatientSearchRun RunPatientSearch(const QString& typed, int limit);
