#pragma once
// The details the patient finder shows for the current row: age and citizen id from the hospital.
#include <QDate>
#include <QString>

// Whole years, months and days from the birthday to today: "<y> ปี <m> เดือน <d> วัน"; empty for an
// invalid date.
QString PatientAgeText(const QDate& birthday, const QDate& today);

struct PatientDetails {
    QString age;       // PatientAgeText
    QString cardLabel; // birthday as "dd-mm-eeee", " : ", the citizen id (ptcardno type "01")
};

// From the hospital's patient and ptcardno rows; throws when the patient has no valid birthday or the
// hospital database cannot be read.
PatientDetails ReadPatientDetails(const QString& hn, const QDate& today);
