#pragma once
// The postal address of a hospital-system patient, from the hospital's tables `thaiaddress` (names of
// provinces, districts and subdistricts by code) and `patient`. Every statement goes through
// HisGetDataSet with the codes bound; a failure of the hospital connection reaches the caller.
#include <QString>

// The province's name; "Unknown" when thaiaddress has no province row for the code.
QString GetProvinceName(const QString& province);
// The district's name; "Unknown" when thaiaddress has no district row for the codes.
QString GetDistrictName(const QString& district, const QString& province);
// False without a query when a code holds a blank or the subdistrict code is not 2 characters long;
// else whether thaiaddress has a subdistrict row for the three codes.
bool IsKnownSubdistrict(const QString& subdistrict, const QString& district, const QString& province);
// The subdistrict's name; "Unknown" unless IsKnownSubdistrict.
QString GetSubdistrictName(const QString& subdistrict, const QString& district, const QString& province);
// House number, village, road, subdistrict, district and province of the patient as one line, in
// the capital's words for province "10"; the empty text when the hospital has no such patient.
QString GetPatientAddress(const QString& hn);
