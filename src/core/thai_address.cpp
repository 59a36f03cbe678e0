/*
 * Looks up Thai address names by code in the thaiaddress table and joins a patient's address into
 * one line. Each name lookup goes through nameOrUnknown. The subdistrict lookup first passes
 * IsKnownSubdistrict, which checks the codes and counts matching rows. GetPatientAddress reads one
 * patient row and then calls the subdistrict, district and province lookups, so one address costs
 * at most five queries.
 */
#include "core/thai_address.h"

#include "core/data_routines.h"

namespace {

const QString kUnknown = QStringLiteral("Unknown");
const QString kCapital = QStringLiteral("10");

// The name of the first matching row; "Unknown" when there is none.
QString nameOrUnknown(const QString& sql, const ParamValues& codes) {
    // Only an unassigned value becomes "Unknown"; a matching row with an empty name gives the
    // empty text.
    const DbValue name = HisGetSqlValue(sql, codes);
    return name.isUnassigned() ? kUnknown : name.toString();
}

} // namespace

QString GetProvinceName(const QString& province) {
    return nameOrUnknown(
        QStringLiteral("select name from thaiaddress where chwpart = :chwpart and codetype = '1'"),
        {province});
}

QString GetDistrictName(const QString& district, const QString& province) {
    return nameOrUnknown(QStringLiteral("select name from thaiaddress where amppart = :amppart and "
                                        "chwpart = :chwpart and codetype = '2'"),
                         {district, province});
}

bool IsKnownSubdistrict(const QString& subdistrict, const QString& district, const QString& province) {
    // A blank in any of the three codes gives false before the length check or the query, e.g.
    // subdistrict "0 ".
    for (const QString* code : {&subdistrict, &district, &province})
        if (code->contains(QLatin1Char(' ')))
            return false;
    // Only a two-character subdistrict code reaches the database; "1" or "123" give false.
    if (subdistrict.size() != 2)
        return false;
    // count(*) returns a row even when nothing matches, so the result is 0 rather than unassigned,
    // and "> 0" decides.
    return HisGetSqlValue(
               QStringLiteral("select count(*) as cc from thaiaddress where tmbpart = :tmbpart and "
                              "amppart = :amppart and chwpart = :chwpart and codetype = '3'"),
               {subdistrict, district, province})
               .toInt() > 0;
}

QString GetSubdistrictName(const QString& subdistrict, const QString& district, const QString& province) {
    if (!IsKnownSubdistrict(subdistrict, district, province))
        return kUnknown;
    return nameOrUnknown(QStringLiteral("select name from thaiaddress where tmbpart = :tmbpart and "
                                        "amppart = :amppart and chwpart = :chwpart and codetype = '3'"),
                         {subdistrict, district, province});
}

QString GetPatientAddress(const QString& hn) {
    ClientDataSet patient;
    patient.SetData(HisGetDataSet(
        QStringLiteral(
            "select addrpart, road, moopart, tmbpart, amppart, chwpart from patient where hn = :hn"),
        {hn}));
    // A missing patient gives the empty text; a patient whose codes match nothing still gets an
    // address with "Unknown" parts.
    if (!patient.Active() || patient.IsEmpty())
        return QString();
    const auto text = [&](const char* field) { return patient.FieldByName(QLatin1String(field)).AsString(); };
    QString road = text("road").trimmed();
    // The road prefix is added only for a non-blank road, so an empty road leaves no marker
    // behind.
    if (!road.isEmpty())
        road = QStringLiteral(" ถ.") + road;
    const QString subdistrict = text("tmbpart"), district = text("amppart"), province = text("chwpart");
    QString address = text("addrpart") + QStringLiteral(" หมู่ ") + text("moopart") + road;
    // Province code "10" takes a different subdistrict prefix and ends it with two blanks, with no
    // district prefix; every other province puts the district prefix right before the district
    // name appended below.
    if (province == kCapital)
        address += QStringLiteral(" แขวง ") + GetSubdistrictName(subdistrict, district, province) +
                   QStringLiteral("  ");
    else
        address += QStringLiteral(" ต.") + GetSubdistrictName(subdistrict, district, province) +
                   QStringLiteral("  อ.");
    return address + GetDistrictName(district, province) + QStringLiteral(" จ.") + GetProvinceName(province);
}
