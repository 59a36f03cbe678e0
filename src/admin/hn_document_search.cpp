/*
 * Looks up a patient's hn in the archive and lists their OPD visits, followed by one row for each
 * HN document table that holds rows for the hn. The main table is zev_hn_data when it has the hn.
 * Otherwise it is the birth-year table zev_hn_<year>, created when missing, along with any of the
 * four per-year PCU, Refer, EKG and Ultrasound tables that hold rows. HnTableOfRow maps a listed
 * row's label back to its table.
 */
#include "admin/hn_document_search.h"

#include "core/data_routines.h"
#include "core/monthly_tables.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/ui/dialog_service.h"

#include <QRegularExpression>

namespace {

const QString kHnData = QStringLiteral("zev_hn_data");

bool HasRowsFor(const QString& table, const QString& hn) {
    // The table name is pasted into the statement between backquotes, and only the hn is bound.
    return ArchiveGetSqlValue("select count(*) from `" + table + "` where hn = :hn", {hn}).toInt() > 0;
}

void CreateWhenMissing(const QString& table) {
    if (MonthlyTableExists(table))
        return;
    // A failed CREATE only shows the message. The later MonthlyTableExists check then keeps the
    // table out of the list.
    try {
        DataModule().zev_MyConnection.Execute(HnTableCreateStatement(table));
    } catch (const DbError& e) {
        ShowMessage(e.message());
    }
}

QString VisitsPart() {
    return QStringLiteral("select zev_visit_opd.vstdate, zev_spclty.name as spclty_name, zev_visit_opd.hn, "
                          "zev_visit_opd.vn, zev_visit_opd.spclty, zev_visit_opd.year, zev_visit_opd.month "
                          "from zev_visit_opd left outer join zev_spclty on zev_spclty.spclty = "
                          "zev_visit_opd.spclty where zev_visit_opd.hn = :hn");
}

QString HnPart(const HnKind& kind, int n) {
    // Each part has seven columns to match VisitsPart. Its label is bound as :labelN, N being its
    // position in kinds, so labels pass as values.
    return QStringLiteral(
               " union select 'HN' as vstdate, :label%1 as spclty_name, hn, ' ' as vn, ' ' as spclty, "
               "' ' as year, ' ' as month from `%2` where hn = :hn")
        .arg(n)
        .arg(kind.table);
}

} // namespace

QString HnTableCreateStatement(const QString& table) {
    return "CREATE TABLE `" + table +
           "` (  `hn_data_id` int(11) NOT NULL,  `year_en` varchar(4) DEFAULT NULL,  `hn` varchar(12) "
           "DEFAULT "
           "NULL,  `date_regis` date DEFAULT NULL,  `birthday` date DEFAULT NULL,  `count_page` int(5) "
           "DEFAULT "
           "NULL,  `image` longblob DEFAULT NULL,  `pdf` longblob DEFAULT NULL,  PRIMARY KEY (`hn_data_id`), "
           " KEY "
           "`hn` (`hn`) ) ENGINE=MyISAM DEFAULT CHARSET=tis620 ";
}

HnDocumentSearch SearchHnDocuments(const QString& hn) {
    HnDocumentSearch s;
    // found is true only when zev_patient holds at least one row for the hn.
    s.found =
        ArchiveGetSqlValue(QStringLiteral("select if(count(*)>0,1,0) from zev_patient where hn = :hn"), {hn})
            .toInt() == 1;
    if (!s.found)
        return s;
    const DataPacket birthday = ArchiveGetDataSet(
        QStringLiteral("select year(birthday), cast(birthday as char) from zev_patient where hn = :hn"),
        {hn});
    // front() is reached only when found is true, so a row exists.
    s.birthYear = birthday.rows.front().at(0).toString();
    if (HasRowsFor(kHnData, hn)) {
        // An empty label together with zev_hn_data is what HnTableOfRow maps back to zev_hn_data.
        // This path adds no further tables.
        s.main = {kHnData, QString()};
    } else {
        static const QRegularExpression fourDigits(
            QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
        // Anything but exactly four digits is refused, with the birthday text, or NULL, in the
        // refusal.
        if (!fourDigits.match(s.birthYear).hasMatch()) {
            const DbValue& date = birthday.rows.front().at(1);
            s.refusal = "HN " + hn + QStringLiteral(" วันเกิด ") +
                        (date.isNull() ? QStringLiteral("NULL") : date.toString());
            return s;
        }
        s.main = {"zev_hn_" + s.birthYear, QStringLiteral("HN รวม")};
        CreateWhenMissing(s.main.table);
        for (const auto& [prefix, label] : {std::pair{"zev_hn_pcu_", "HN PCU"},
                                            {"zev_hn_refer_", "HN Refer"},
                                            {"zev_hn_ekg_", "HN EKG"},
                                            {"zev_hn_ultrasound_", "HN Ultrasound"}}) {
            const QString table = QLatin1String(prefix) + s.birthYear;
            if (MonthlyTableExists(table) && HasRowsFor(table, hn))
                s.further.append({table, QString::fromUtf8(label)});
        }
    }
    QString statement = VisitsPart();
    ParamValues params{hn};
    // Document rows are added only when the main table holds rows for the hn; otherwise only
    // visits are listed.
    if (MonthlyTableExists(s.main.table) && HasRowsFor(s.main.table, hn)) {
        QList<HnKind> kinds{s.main};
        kinds += s.further;
        for (int i = 0; i < kinds.size(); ++i) {
            statement += HnPart(kinds[i], i);
            params.append(kinds[i].label);
        }
    }
    s.list = ArchiveGetDataSet(statement + QStringLiteral(" order by vstdate desc"), params);
    return s;
}

QString HnTableOfRow(const QString& label, const QString& birthYear, const QString& mainTable) {
    // Spelling variants of each label map to one prefix. Any other label, including an empty one
    // with another main table, gives zev_hn_other_<year>. For example "HN-EKG" with "2510" gives
    // zev_hn_ekg_2510.
    if (label.isEmpty() && mainTable == kHnData)
        return kHnData;
    static const QList<std::pair<QStringList, QString>> prefixes{
        {{"HN รวม"}, "zev_hn_"},
        {{"HN PCU", "HNPCU", "HN-PCU"}, "zev_hn_pcu_"},
        {{"HN Refer", "HNRefer", "HN-Refer"}, "zev_hn_refer_"},
        {{"HN EKG", "HNEKG", "HN-EKG"}, "zev_hn_ekg_"},
        {{"HN Ultrasound", "HNUltrasound", "HN-Ultrasound"}, "zev_hn_ultrasound_"},
    };
    for (const auto& [labels, prefix] : prefixes)
        if (labels.contains(label))
            return prefix + birthYear;
    return "zev_hn_other_" + birthYear;
}
