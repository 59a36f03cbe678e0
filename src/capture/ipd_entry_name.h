#pragma once
// The entries of the inpatient import list: the page files of the work folder, named by their code.
#include <QString>

// The file name with every occurrence of its extension removed, letter case ignored.
QString IpdEntryFromFileName(const QString& fileName);
// The admission number: characters 1 to 9 of the entry.
QString IpdEntryAn(const QString& entry);
// Characters 11 and 12 (character 10 is the "x"); "00" for an entry of fewer than 10 characters.
QString IpdEntryCategory(const QString& entry);
// The entry "nobarcode" names no admission.
bool IsNoBarcodeEntry(const QString& entry);
