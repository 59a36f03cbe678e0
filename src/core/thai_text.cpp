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

constexpr double kMaxAmount = 4294967295.99;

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
    const char* code;
    // The result as a FormatDateTime format: ee and eeee are the Buddhist year, '/' a plain slash.
    const char* format;
};

constexpr FixedCode kFixedCodes[] = {
    {"ddmmyy", "ddmmee"},
    {"yymmdd", "eemmdd"},
    {"dd/mm/yy", "dd'/'mm'/'ee"},
    {"dd/mm/ee", "dd'/'mm'/'ee"},
    {"dd/mm/yyyy", "dd'/'mm'/'eeee"},
    {"dd/mm/yyyy hh:nn:ss", "dd'/'mm'/'eeee hh:nn:ss"},
    {"yy-mm-dd hh:nn:ss.zzz", "yy-mm-dd hh:nn:ss.zzz"},
    {"dd-mm-yyyy", "dd-mm-eeee"},
    {"d/m/yyyy", "d'/'m'/'eeee"},
    {"dd mmmm yyyy", "dd mmmm eeee"},
    {"d m yyyy", "d m eeee"},
    {"d mmmm yyyy", "d mmmm eeee"},
    {"d mmm yy", "d mmm ee"},
    {"d mmmm yy", "d mmmm ee"},
    {"mmmm yyyy", "mmmm eeee"},
    {"d mmm yyyy", "d mmm eeee"},
    {"yyyy", "eeee"},
    {"yy/mm/dd", "ee'/'mm'/'dd"},
    {"mm/yy", "mm'/'ee"},
    {"yy/mm", "ee'/'mm"},
    {"ee", "ee"},
    {"mmyy", "mmee"},
    {"mm/ee", "mm'/'ee"},
    {"yymm", "eemm"},
    {"yy", "ee"},
    {"mm", "mm"},
    {"eemmddhhnnss", "eemmddhhnnss"},
    {"eeee", "eeee"},
};

} // namespace

QString ThaiNumberWords(std::uint32_t n) {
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
    if (!(amount >= 1 && amount <= kMaxAmount))
        return QString();
    const auto satang = static_cast<std::uint64_t>(roundHalfEven(amount * 100));
    QString text = ThaiNumberWords(static_cast<std::uint32_t>(satang / 100)) + QStringLiteral("บาท");
    if (satang % 100 != 0)
        text += QStringLiteral(" ") + ThaiNumberWords(static_cast<std::uint32_t>(satang % 100)) +
                QStringLiteral("สตางค์");
    return text;
}

QString ThaiMoneyText(double amount) { return ThaiBahtText(amount); }

QString FormatThaiDate(const QString& code, const QDateTime& date) {
    static const QStringList fixedFormats = [] {
        QStringList formats;
        for (const FixedCode& fixed : kFixedCodes)
            formats.append(QLatin1StringView(fixed.format));
        return formats;
    }();
    for (qsizetype i = 0; i < fixedFormats.size(); ++i)
        if (code == QLatin1StringView(kFixedCodes[i].code))
            return FormatDateTime(fixedFormats[i], date);
    if (code.contains(QLatin1StringView("ee"))) {
        ShowErrorBox(QStringLiteral("Options not found for Format Thaidate function ! ") + code);
        return QString();
    }
    QString format = code;
    if (code.contains(QLatin1StringView("yyyy")))
        format.replace(QLatin1StringView("yyyy"), FormatDateTime(QStringLiteral("eeee"), date));
    else if (code.contains(QLatin1StringView("yy")))
        format.replace(QLatin1StringView("yy"), FormatDateTime(QStringLiteral("ee"), date));
    return FormatDateTime(format, date);
}
