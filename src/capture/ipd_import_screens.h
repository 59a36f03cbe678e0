#pragma once
// Registers the inpatient import screens: Tsummary_file_ipd_f, Trename_ipd_f, Tcheck_db_overwrite_f.
void RegisterIpdImportScreens();
