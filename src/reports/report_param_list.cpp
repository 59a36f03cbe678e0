/*
 * Reads and writes the stored parameter list of a report template. Reading takes items 1 to 10
 * split by ":", drops the absent ones and turns each entry's "^" into ":", so that
 * ParseReportParamEntry can split the entry again by colons. Writing joins the rows with "^"
 * within an entry and ":" between entries. CheckReportParamRows refuses rows whose text would
 * break that split.
 */
#include "reports/report_param_list.h"

#include "platform/os/text_helpers.h"

#include <stdexcept>

namespace {

int wholeNumber(const QString& text, const QString& entry) {
    bool ok = false;
    // Blanks around the number are allowed; the error names the whole entry so that the bad entry
    // can be found.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid integer value (%2)").arg(text, entry).toStdString());
    return value;
}

// Row numbers in the message count from 1.
void refuse(int row, const QString& caption, const QString& why) {
    throw std::runtime_error(
        QStringLiteral("บันทึกรายงานไม่ได้: พารามิเตอร์ที่ %1 \"%2\" %3").arg(row).arg(caption, why).toStdString());
}

} // namespace

QStringList ReadReportParamList(const QString& sqlparam) {
    QStringList entries;
    for (int i = 1; i <= MaxReportParams; ++i) {
        const QString entry = GetColonItem(sqlparam, i);
        if (entry != QLatin1String(" "))
            entries.append(ReplaceAllText(entry, QStringLiteral("^"), QStringLiteral(":")));
    }
    return entries;
}

ReportParamEntry ParseReportParamEntry(const QString& entry) {
    ReportParamEntry parsed;
    parsed.caption = GetColonItem(entry, 1);
    // The "-" becomes ":" so that the range splits like the entry: "Ward:120-6:A" gives caption
    // Ward, position 120, length 6 and default A.
    const QString range = ReplaceAllText(GetColonItem(entry, 2), QStringLiteral("-"), QStringLiteral(":"));
    parsed.position = wholeNumber(GetColonItem(range, 1), entry);
    parsed.length = wholeNumber(GetColonItem(range, 2), entry);
    parsed.defaultValue = GetColonItem(entry, 3);
    return parsed;
}

QList<ReportParamEntry> ParseReportParamEntries(const QStringList& entries) {
    QList<ReportParamEntry> parsed;
    for (const QString& entry : entries)
        parsed.append(ParseReportParamEntry(entry));
    return parsed;
}

QString BuildSqlParamText(const QList<ReportParamRow>& rows) {
    QStringList entries;
    for (const ReportParamRow& row : rows)
        entries.append(row.caption + u'^' + row.positionAndLength + u'^' + row.defaultValue);
    return entries.join(u':');
}

void CheckReportParamRows(const QList<ReportParamRow>& rows) {
    if (rows.size() > MaxReportParams)
        refuse(MaxReportParams + 1, rows[MaxReportParams].caption,
               QStringLiteral("เกินสิบพารามิเตอร์ (%1 parameters)").arg(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ReportParamRow& row = rows[i];
        if (row.caption.trimmed().isEmpty())
            refuse(i + 1, row.caption, QStringLiteral("ไม่มีชื่อ (empty caption)"));
        // Either mark would cut the stored entry apart when it is read back. The first bad row
        // stops the check.
        for (const QChar mark : {u':', u'^'}) {
            if (row.caption.contains(mark))
                refuse(i + 1, row.caption, QStringLiteral("มีอักขระ \"%1\" ในชื่อ").arg(mark));
            if (row.defaultValue.contains(mark))
                refuse(i + 1, row.caption,
                       QStringLiteral("มีอักขระ \"%1\" ในค่าเริ่มต้น \"%2\"").arg(mark).arg(row.defaultValue));
        }
    }
}
