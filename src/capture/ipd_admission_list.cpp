/*
 * Builds the two statements of the inpatient admission list: admissions from the hospital system,
 * found by AN prefix or by discharge day, and the ANs already filed on that day from the archive.
 * Each value is bound as a named parameter.
 */
#include "capture/ipd_admission_list.h"

namespace {

const QString AdmissionColumns = QStringLiteral(
    "select o.an, o.hn, p.pname, p.fname, p.lname, concat(p.pname, p.fname, ' ', p.lname) as ptname, "
    "o.dchdate, o.spclty, year(o.dchdate) as an_year, DATE_FORMAT(o.dchdate, '%m') as an_month, "
    "p.admit as checkscan, p.hospital_department_id as checkup "
    "from ipt o left join patient p on p.hn = o.hn ");

} // namespace

IpdAdmissionStatements BuildIpdAdmissionStatements(const QString& anSearch, const QDate& dischargeDay) {
    // The day is formatted as yyyy-MM-dd for both statements.
    const QString day = dischargeDay.toString(QStringLiteral("yyyy-MM-dd"));
    IpdAdmissionStatements statements;
    if (anSearch.isEmpty()) {
        statements.admissions.sql = AdmissionColumns + "where o.dchdate = :dchdate order by o.an desc";
        statements.admissions.values.append({QStringLiteral("dchdate"), day});
    } else {
        statements.admissions.sql =
            AdmissionColumns + "where o.an like :an_prefix escape '!' order by o.an desc";
        // Example: a search for "12_3" becomes "12!_3%", so the underscore matches only itself.
        statements.admissions.values.append({QStringLiteral("an_prefix"), EscapeLikeText(anSearch) + '%'});
    }
    // The filed list always uses the day, even when a prefix search ignores it.
    statements.filed.sql =
        QStringLiteral("select an from zev_visit_ipd where dchdate = :dchdate group by an order by an desc");
    statements.filed.values.append({QStringLiteral("dchdate"), day});
    return statements;
}
