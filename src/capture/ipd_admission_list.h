#pragma once
// The statements behind the inpatient capture screen's list of admissions not yet filed.
#include "core/sql_statement.h"

#include <QDate>
#include <QString>

struct IpdAdmissionStatements {
    // For the hospital system (HisGetDataSet): the admissions whose AN begins with the search text
    // whatever their discharge date, or without a search text those discharged on the day.
    SqlStatement admissions;
    // For the archive (zev_MyConnection): the ANs filed on the day, one row each. The screen drops
    // these from the admission list; the two statements go to different servers, so no join.
    SqlStatement filed;
};

// The AN prefix is matched literally: "%", "_" and the escape character "!" of the LIKE are
// escaped with "!".
IpdAdmissionStatements BuildIpdAdmissionStatements(const QString& anSearch, const QDate& dischargeDay);
