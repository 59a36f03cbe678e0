/*
 * Builds the patient finder's age text and card label. The age is counted forward from the
 * birthday: first whole years, then whole months, then the days left over. The card label joins
 * the formatted birthday with the citizen id, each read by one single-value hospital query.
 */
#include "core/patient_details.h"

#include "core/data_routines.h"
#include "platform/os/date_format.h"

QString PatientAgeText(const QDate& birthday, const QDate& today) {
    if (!birthday.isValid() || !today.isValid())
        return QString();
    int years = 0;
    // Counting forward with addYears keeps a 29 February birthday right: for someone born
    // 2000-02-29, on 2001-02-28 addYears(1) gives 2001-02-28, so the age is one year.
    while (birthday.addYears(years + 1) <= today)
        ++years;
    int months = 0;
    while (birthday.addYears(years).addMonths(months + 1) <= today)
        ++months;
    // Born 2000-01-15, today 2024-03-10: 24 years, then 1 month (to 2024-02-15), then 24 days,
    // because February 2024 has 29 days.
    const qint64 days = birthday.addYears(years).addMonths(months).daysTo(today);
    return QString::number(years) + QStringLiteral(" ปี ") + QString::number(months) +
           QStringLiteral(" เดือน ") + QString::number(days) + QStringLiteral(" วัน");
}

PatientDetails ReadPatientDetails(const QString& hn, const QDate& today) {
    const QDate birthday =
        HisGetSqlValue(QStringLiteral("select birthday from patient where hn = :hn"), {hn}).toDate();
    const QString cardNo =
        HisGetSqlValue(QStringLiteral("select cardno from ptcardno where hn = :hn and cardtype = '01'"), {hn})
            .toString();
    // Throws for a missing birthday.
    const QString born = FormatDateTime(QStringLiteral("dd-mm-eeee"), QDateTime(birthday, QTime(0, 0)));
    return {PatientAgeText(birthday, today), born + QStringLiteral(" : ") + cardNo};
}
