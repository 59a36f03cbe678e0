#pragma once
// Before an inpatient import the counters "patient_id" and "visit_ipd_id" are brought up to the
// highest id stored in zev_patient and zev_visit_ipd, so that no new row takes a used id.
class Query;

// Runs on the query (the data module's zr1). A counter is only ever raised. A failing step takes one
// number of its counter (which creates a missing counter), shows "Error serial zev_patient : " or
// "Error serial zev_visit_ipd : " with the error's text, and the next step runs.
void ResyncIpdCounters(Query& query);
