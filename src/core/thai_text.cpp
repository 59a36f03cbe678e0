/*
 * Spells whole numbers and baht amounts in Thai words and formats dates with Buddhist-era years.
 * ThaiNumberWords recurses through the scale table, then hundreds, tens and units. ThaiBahtText
 * rounds the amount to whole satang and spells the baht and satang through ThaiNumberWords.
 * FormatThaiDate maps fixed codes to FormatDateTime formats and, for other codes, replaces the
 * year letters before formatting.
 */
#include "core/thai_text.h"

#include "platform/os/date_format.h"
#include "platform/ui/dialog_service.h"

#include <cmath>

namespace {

const char* const kOnesWords[] = {"", "หนึ่ง", "สอง", "สาม", "สี่", "ห้า", "หก", "เจ็ด", "แปด", "เก้า"};
const char* const kTensWords[] = {"", "สิบ", "ยี่สิบ", "สามสิบ", "สี่สิบ", "ห้าสิบ", "หกสิบ", "เจ็ดสิบ", "แปดสิบ", "เก้าสิบ"};

struct Scale {
    std::uint32_t unit;
    const char* word;
};

// Largest first; each step spells the quotient, its word, then the remainder.
constexpr Scale kScales[] = {
    {1000000, "ล้าน"},
    {100000, "แสน"},
    {10000, "หมื่น"},
    {1000, "พัน"},
};

// The whole-baht part of any amount in range fits in std::uint32_t, the parameter type of
// ThaiNumberWords.
constexpr double kMaxAmount = 4294967295.99;

// Only an exact half goes to the even neighbour: 250.5 gives 250, and 251.5 gives 252.
double roundHalfEven(double x) {
    const double floor = std::floor(x);
    const double diff = x - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

struct FixedCode {
    QStringView code;
    // The result as a FormatDateTime format: ee and eeee are the Buddhist year, '/' a plain slash.
    QStringView format;
};

constexpr FixedCode kFixedCodes[] = {
    {u"ddmmyy", u"ddmmee"},
    {u"yymmdd", u"eemmdd"},
    {u"dd/mm/yy", u"dd'/'mm'/'ee"},
    {u"dd/mm/ee", u"dd'/'mm'/'ee"},
    {u"dd/mm/yyyy", u"dd'/'mm'/'eeee"},
    {u"dd/mm/yyyy hh:nn:ss", u"dd'/'mm'/'eeee hh:nn:ss"},
    {u"yy-mm-dd hh:nn:ss.zzz", u"yy-mm-dd hh:nn:ss.zzz"},
    {u"dd-mm-yyyy", u"dd-mm-eeee"},
    {u"d/m/yyyy", u"d'/'m'/'eeee"},
    {u"dd mmmm yyyy", u"dd mmmm eeee"},
    {u"d m yyyy", u"d m eeee"},
    {u"d mmmm yyyy", u"d mmmm eeee"},
    {u"d mmm yy", u"d mmm ee"},
    {u"d mmmm yy", u"d mmmm ee"},
    {u"mmmm yyyy", u"mmmm eeee"},
    {u"d mmm yyyy", u"d mmm eeee"},
    {u"yyyy", u"eeee"},
    {u"yy/mm/dd", u"ee'/'mm'/'dd"},
    {u"mm/yy", u"mm'/'ee"},
    {u"yy/mm", u"ee'/'mm"},
    {u"ee", u"ee"},
    {u"mmyy", u"mmee"},
    {u"mm/ee", u"mm'/'ee"},
    {u"yymm", u"eemm"},
    {u"yy", u"ee"},
    {u"mm", u"mm"},
    {u"eemmddhhnnss", u"eemmddhhnnss"},
    {u"eeee", u"eeee"},
};

} // namespace

QString ThaiNumberWords(std::uint32_t n) {
    // Scales are tried largest first. For example, 2500000 gives ThaiNumberWords(2), the word for
    // 1000000, then ThaiNumberWords(500000), which is ThaiNumberWords(5), the word for 100000,
    // then ThaiNumberWords(0), the empty text.
    for (const Scale& scale : kScales)
        if (n >= scale.unit)
            return ThaiNumberWords(n / scale.unit) + QString::fromUtf8(scale.word) +
                   ThaiNumberWords(n % scale.unit);
    if (n >= 100)
        return QString::fromUtf8(kOnesWords[n / 100]) + QStringLiteral("ร้อย") + ThaiNumberWords(n % 100);
    if (n >= 10)
        return QString::fromUtf8(kTensWords[n / 10]) +
               (n % 10 == 1 ? QStringLiteral("เอ็ด") : ThaiNumberWords(n % 10));
    return QString::fromUtf8(kOnesWords[n]);
}

QString ThaiBahtText(double amount) {
    // The negated test also rejects NaN; 0.5 and negative amounts give the empty text.
    if (!(amount >= 1 && amount <= kMaxAmount))
        return QString();
    // The amount becomes whole satang before it is split. 2.125 gives 212.5, which rounds to the
    // even 212, so the text reads 2 baht and 12 satang.
    const auto satang = static_cast<std::uint64_t>(roundHalfEven(amount * 100));
    QString text = ThaiNumberWords(static_cast<std::uint32_t>(satang / 100)) + QStringLiteral("บาท");
    // Whole amounts get no satang part and no trailing blank.
    if (satang % 100 != 0)
        text += QStringLiteral(" ") + ThaiNumberWords(static_cast<std::uint32_t>(satang % 100)) +
                QStringLiteral("สตางค์");
    return text;
}

QString ThaiMoneyText(double amount) { return ThaiBahtText(amount); }

QString FormatThaiDate(const QString& code, const QDateTime& date) {
    const QStringView wanted(code);
    // Fixed codes must match exactly, letter case included, so "DD/MM/YY" falls through to the
    // general path.
    for (const FixedCode& fixed : kFixedCodes)
        if (fixed.code == wanted)
            return FormatDateTime(QString::fromRawData(fixed.format.data(), fixed.format.size()), date);
    if (code.contains(QLatin1StringView("ee"))) {
        ShowErrorBox(QStringLiteral("Options not found for Format Thaidate function ! ") + code);
        return QString();
    }
    QString format = code;
    // Only one branch applies. A code with "yyyy" gets the four-digit Buddhist year text from
    // FormatDateTime put in place of "yyyy"; any other code with "yy" gets the two-digit year. The
    // result is then formatted again.
    if (code.contains(QLatin1StringView("yyyy")))
        format.replace(QLatin1StringView("yyyy"), FormatDateTime(QStringLiteral("eeee"), date));
    else if (code.contains(QLatin1StringView("yy")))
        format.replace(QLatin1StringView("yy"), FormatDateTime(QStringLiteral("ee"), date));
    return FormatDateTime(format, date);
}
