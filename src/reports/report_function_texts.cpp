/*
 * Works out the texts returned by the report functions. ThaiAgeText orders its two dates, splits
 * the gap into years, months and days through ageBetween, and spells it with the Thai unit words.
 * Iso2DateText reorders an ISO date into day-first form for the script date parser. UserParameter
 * rereads and decodes the TIS-620 parameter file on every call, and MultipleListText quotes and
 * joins the ticked items.
 */
#include "reports/report_function_texts.h"

#include "core/data_routines.h"
#include "platform/db/charset_codec.h"
#include "platform/os/app_paths.h"
#include "platform/os/date_format.h"
#include "platform/os/short_text.h"
#include "platform/report/report_error.h"
#include "platform/script/script_date_format.h"

#include <QFile>
#include <QRegularExpression>

namespace {

struct Age {
    int years = 0;
    int months = 0;
    int days = 0;
};

constexpr QStringView kYearsWord = u" ปี";
constexpr QStringView kMonthsWord = u" เดือน";
constexpr QStringView kDaysWord = u" วัน";

// Borrows as in written subtraction: first a year when the later month is smaller, then a month of
// days, using the start month's length. E.g. 2020-03-31 to 2021-02-15 goes 1 year, then 0 years 11
// months, then 10 months and 31 + 15 - 31 = 15 days.
Age ageBetween(const QDate& start, const QDate& end) {
    struct Parts {
        int year = 0, month = 0, day = 0;
    } from, to;
    start.getDate(&from.year, &from.month, &from.day);
    end.getDate(&to.year, &to.month, &to.day);
    Age age;
    age.years = to.year - from.year;
    if (to.month < from.month) {
        age.months += 12;
        --age.years;
    }
    age.months += to.month - from.month;
    if (to.day < from.day) {
        age.days += start.daysInMonth();
        // With no month left to borrow from, the borrow passes to the year: 2020-05-20 to
        // 2021-05-10 gives 0 years, 11 months and 21 days.
        if (age.months == 0) {
            --age.years;
            age.months = 11;
        } else {
            --age.months;
        }
    }
    age.days += to.day - from.day;
    return age;
}

QStringList parameterLines(const QByteArray& bytes) {
    const QString text = CharsetCodec::ForName(QStringLiteral("tis620")).decode(bytes);
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Every line ends with CR LF, so the split leaves one empty piece after the last value; e.g.
    // "a\r\nb\r\n" gives ["a", "b"].
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString ThaiAgeText(const QDate& birthDay, const QDate& visitDay) {
    const bool inOrder = birthDay <= visitDay;
    const Age age = ageBetween(inOrder ? birthDay : visitDay, inOrder ? visitDay : birthDay);
    ShortText text;
    if (age.years > 0) {
        text.appendDecimal(age.years);
        text.append(kYearsWord);
    }
    if (age.months > 0) {
        text.append(u' ');
        text.appendDecimal(age.months);
        text.append(kMonthsWord);
    }
    if (age.years == 0 && age.months == 0) {
        // Days are shown only when the gap is under a month; zero or one day gives the newborn
        // text.
        if (age.days <= 1)
            return QStringLiteral("แรกเกิด");
        text.appendDecimal(age.days);
        text.append(kDaysWord);
    }
    return text.toString();
}

QString Iso2DateText(const QString& d, const QString& f) {
    if (d.size() < 10)
        return QString();
    // Only fixed character positions are read, so any separators work: "2024-03-07" becomes
    // "07/03/2024".
    const QString dayFirst = d.mid(8, 2) + u'/' + d.mid(5, 2) + u'/' + d.mid(0, 4);
    double date = 0;
    if (!ScriptParseDateTime(dayFirst, date))
        return QString();
    try {
        return FormatDateTime(f, ScriptDateTimeToQt(date, Qt::UTC));
    } catch (const std::exception&) {
        return QString();
    }
}

QString UserParameter(int i) {
    QFile file(TempFolderWithSlash() + QStringLiteral("Rodiro-param.txt"));
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("อ่านไฟล์พารามิเตอร์ของรายงานไม่ได้ %1: %2").arg(file.fileName(), file.errorString()));
    const QStringList lines = parameterLines(file.readAll());
    if (i < 0 || i >= lines.size())
        throw ReportError(
            QStringLiteral("ไม่มีพารามิเตอร์ของรายงานลำดับที่ %1 (List index out of bounds (%1))").arg(i));
    return lines[i];
}

QString MultipleListText(const QStringList& checkedItems) {
    QStringList quoted;
    for (const QString& item : checkedItems)
        quoted.append(u'"' + SubQueryItemText(item) + u'"');
    return quoted.join(u',');
}
