/*
 * Runs the viewer's queries. Admissions are read from the hospital system, marked as scanned from
 * the archive's zev_visit_ipd, and coloured by that mark. Their stored documents are opened or
 * deleted in the discharge month's table. Monthly table names are quoted through the session
 * before they go into SQL, and every value is passed as a parameter.
 */
#include "capture/ipd_viewer_data.h"

#include "core/data_routines.h"
#include "core/monthly_tables.h"
#include "platform/db/query.h"

namespace {

// The routines turn double quotes into single ones.
const QString AdmissionColumns = QStringLiteral(
    "select o.an, o.hn, p.pname, p.fname, p.lname, concat(p.pname, p.fname, \" \", p.lname) as ptname, "
    "o.dchdate, o.spclty, year(o.dchdate) as an_year, DATE_FORMAT(o.dchdate, \"%m\") as an_month, "
    "p.admit as checkscan from ipt o left outer join patient p on p.hn = o.hn ");

constexpr quint32 SkyBlue = 0xF0CAA6;
constexpr quint32 Red = 0x0000FF;
constexpr quint32 White = 0xFFFFFF;

QString quoted(const Connection& session, const QString& table) {
    return QString::fromLatin1(session.QuoteIdentifier(table));
}

} // namespace

// With an HN or an AN, the date is ignored and a match on either counts. With neither, the date
// filter runs and hn + '%' is just "%", so every non-null HN discharged that day is returned.
DataPacket FindIpdAdmissions(const QString& hn, const QString& an, const QDate& dischargeDate) {
    if (!hn.isEmpty() || !an.isEmpty())
        return HisGetDataSet(AdmissionColumns +
                                 QStringLiteral("where o.hn = :hn or o.an = :an order by o.an desc limit 50"),
                             {hn, an});
    return HisGetDataSet(
        AdmissionColumns + QStringLiteral("where o.dchdate = :dchdate and o.hn like :hn order by o.an desc"),
        {dischargeDate.toString(QStringLiteral("yyyy-MM-dd")), hn + '%'});
}

void MarkScannedAdmissions(DataPacket& admissions, Query& visitQuery) {
    // Without either column, the packet is left as it came.
    const int an = IndexOfField(admissions.fields, QStringLiteral("an"));
    const int checkscan = IndexOfField(admissions.fields, QStringLiteral("checkscan"));
    if (an < 0 || checkscan < 0)
        return;
    // The statement is set once and reopened for each row with that row's AN, so every row costs
    // one round trip. The checkscan value from the hospital query is overwritten.
    visitQuery.SetSql(QStringLiteral("select visit_ipd_id from zev_visit_ipd where an = :an limit 1"));
    for (Row& row : admissions.rows) {
        visitQuery.SetParam(QStringLiteral("an"), row[size_t(an)]);
        visitQuery.Open();
        row[size_t(checkscan)] = visitQuery.Eof() ? QStringLiteral("N") : QStringLiteral("Y");
    }
    visitQuery.Close();
}

// Only the exact text "Y" counts as scanned. "N", an empty value or anything else gives the red
// row with white text.
IpdRowColours IpdAdmissionRowColours(const QString& checkscan) {
    if (checkscan == QLatin1String("Y"))
        return {SkyBlue, std::nullopt};
    return {Red, White};
}

void OpenIpdDocument(Query& query, IpdViewVariant variant, const IpdDocumentKey& key) {
    // The table name is quoted through the query's own connection; key.table is expected to be a
    // checked name already.
    const QString table = quoted(*query.GetConnection(), key.table);
    if (variant == IpdViewVariant::Category) {
        query.SetSql(QStringLiteral("select * from ") + table +
                     QStringLiteral(" where hn = :hn and an = :an and category_id = :category_id "
                                    "order by year_month_id"));
        query.SetParamValues({key.hn, key.an, key.categoryId});
    } else {
        query.SetSql(
            QStringLiteral("select * from ") + table +
            QStringLiteral(" where hn = :hn and an = :an and spclty = :spclty order by year_month_id") +
            (variant == IpdViewVariant::Admission ? QStringLiteral(" limit 1") : QString()));
        query.SetParamValues({key.hn, key.an, key.spclty});
    }
    query.Open();
}

DataPacket IpdCategoryRows(const QString& an) {
    return ArchiveGetDataSet(
        QStringLiteral("select * from zev_visit_ipd v left outer join zev_ipd_category c "
                       "on c.ipd_category_id = v.category_id where v.an = :an "
                       "order by v.visit_ipd_id"),
        {an});
}

// Both deletes work by key: the first matching row is found, its id is read, and it is deleted by
// that id. So at most one row goes from each table.
bool DeleteIpdDocument(Query& query, const IpdDocumentKey& key) {
    query.SetSql(
        QStringLiteral("select visit_ipd_id, category_id from zev_visit_ipd "
                       "where an = :an and hn = :hn and spclty = :spclty order by visit_ipd_id limit 1"));
    query.SetParamValues({key.an, key.hn, key.spclty});
    query.Open();
    if (query.Eof())
        return false;
    // These values are read before SetSql reuses the query for the delete.
    const DbValue visitId = query.FieldByName(QStringLiteral("visit_ipd_id"));
    const DbValue categoryId = query.FieldByName(QStringLiteral("category_id"));
    query.SetSql(QStringLiteral("delete from zev_visit_ipd where visit_ipd_id = :id"));
    query.SetParamValues({visitId});
    query.ExecSql();
    // A missing monthly table still counts as done once the visit row is gone.
    if (!MonthlyTableExists(key.table))
        return true;
    const QString table = quoted(*query.GetConnection(), key.table);
    query.SetSql(
        QStringLiteral("select year_month_id from ") + table +
        QStringLiteral(" where an = :an and hn = :hn and spclty = :spclty and category_id <=> :category_id "
                       "order by year_month_id limit 1"));
    query.SetParamValues({key.an, key.hn, key.spclty, categoryId});
    query.Open();
    // Finding no matching monthly row still returns true.
    if (query.Eof())
        return true;
    const DbValue rowId = query.FieldByName(QStringLiteral("year_month_id"));
    query.SetSql(QStringLiteral("delete from ") + table + QStringLiteral(" where year_month_id = :id"));
    query.SetParamValues({rowId});
    query.ExecSql();
    return true;
}
