/*
 * Builds a phonetic key for Thai text by rewriting the text through a fixed series of passes and
 * then turning what is left into codes. applyReplacements swaps spellings from a table and drops
 * two marks. After that, rules run by runPass overwrite characters in place, mostly with blanks,
 * so the text keeps its length during a scan. Once the text is trimmed, its first consonant is
 * moved to the front. buildKey then writes that consonant's representative followed by one code
 * for each later character. Each pass works on the output of the one before it, so their order is
 * part of the key.
 */
#include "core/thai_soundex.h"

#include <functional>

namespace {

// These two lists decide what the rules treat as a consonant or a vowel; a character in neither
// list fails both tests.
const QString kConsonants = QStringLiteral("กขฃคฅฆงจฉชฌซศษสฎดฏตฐฑฒถทธณนบปผพภฝฟมญยรลฬฤฦวอหฮ");
const QString kVowels = QStringLiteral("ะาิีุูโไใเแํึืั");
// Each high-class consonant above its low-class counterpart.
const QString kHighClass = QStringLiteral("ขฃฉศษสฐถผฝห");
// This list is paired with kHighClass by index, which is why letters repeat. toneEquivalence
// replaces the kHighClass letter at index k with the letter at index k here, so both strings must
// stay the same length.
const QString kLowClass = QStringLiteral("คคชซซซททพฟฮ");
// These are the letters that may stand between ho hip and mai tho in leadingHo.
const QString kLeadingHFollowers = QStringLiteral("งญนมยรลว");

struct Representative {
    const char* letters;
    const char* representative;
};

// This table is used only for the key's first character, to map a consonant to the letter that
// stands for its group.
constexpr Representative kRepresentatives[] = {
    {"ก", "ก"},  {"ขฃคฅฆ", "ข"}, {"ง", "ง"},  {"จ", "จ"},     {"ฉชฌ", "ช"}, {"ซศษส", "ส"}, {"ฎด", "ด"},
    {"ฏต", "ต"}, {"ฐฒถทธ", "ท"}, {"ฑ", "ฑ"},  {"ณน", "น"},    {"บ", "บ"},   {"ป", "ป"},    {"ผพภ", "พ"},
    {"ฝฟ", "ฟ"}, {"ม", "ม"},     {"ญย", "ย"}, {"รลฬฤฦ", "ร"}, {"ว", "ว"},   {"อ", "อ"},    {"หฮ", "ห"},
};

struct CodeGroup {
    const char* letters;
    char code;
};

// Every character after the first is looked up here. A character in no group, including the blanks
// the passes leave, adds nothing, so blanking a letter has the same effect on the key as deleting
// it.
constexpr CodeGroup kCodeGroups[] = {
    {"กขฃคฅฆ", '1'}, {"ง", '2'},       {"จฉชฌซศษสฎดฏตฐฑฒถทธ", '3'},
    {"ณนญรลฬ", '4'}, {"บปผพภฝฟ", '5'}, {"ม", '6'},
    {"ย", '7'},      {"ว", '8'},       {"หฮ", '9'},
    {"ฤ", 'A'},      {"ฦ", 'B'},       {"อ", 'C'},
    {"ะ", 'D'},      {"า", 'E'},       {"ิ", 'F'},
    {"ี", 'G'},       {"ุ", 'H'},        {"ู", 'I'},
    {"โ", 'J'},      {"ไ", 'K'},       {"ใ", 'L'},
    {"เ", 'M'},      {"แ", 'N'},       {"ํ", 'O'},
    {"ึ", 'P'},       {"ื", 'Q'},        {"ั", 'R'},
    {"่", 'S'},       {"้", 'T'},        {"๊", 'U'},
    {"๋", 'V'},       {"์", 'W'},
};

struct Replacement {
    const char* from;
    const char* to;
};

// Whole words, applied in this order.
constexpr Replacement kReplacements[] = {
    {"ชาติ", "ชาด"},        {"โชติ", "โชด"},        {"ญาติ", "ยาด"},      {"เหตุ", "เหด"},
    {"เกตุ", "เกด"},        {"วรรติ", "วัด"},        {"พรรดิ", "พัด"},      {"ภูมิ", "พูม"},
    {"เมรุ", "เมน"},        {"ธาตุ", "ทาด"},        {"มาตุ", "มาด"},      {"เนตุ", "เนด"},
    {"ปาติหาริย์", "ปาติหาน"}, {"มุติ", "มุด"},          {"พยาธิ", "พะยาด"},   {"ประโยค", "ปะโยก"},
    {"สิริ", "สิหริ"},         {"ประโยชน์", "ปะโหยด"}, {"ประวัติ", "ปะหวัด"},  {"ศิริ", "สิหริ"},
    {"ประมาท", "ปะมาด"},   {"บุรุษ", "บุหรุด"},       {"อำมาตย์", "อัมมาด"}, {"อเนก", "อะเนก"},
    {"บัญญัติ", "บันหยัด"},     {"ดิลก", "ดิหลก"},       {"ดิเรก", "ดิเหรก"},   {"ติเรก", "ติเหรก"},
    {"สำเร็จ", "สัมเหร็ด"},   {"อุปราช", "อุบปะหราด"}, {"สรี", "สะรี"},       {"สวิ", "สะวิ"},
    {"สลา", "สะลา"},       {"สมิ", "สะมิ"},         {"ขนิ", "ขะนิ"},       {"ษมา", "สะมา"},
    {"สมาร", "สะมาน"},     {"สมัช", "สะมัด"},       {"ศรุต", "สะรุด"},     {"ศรัน", "สะรัน"},
    {"ศรา", "สะรา"},       {"ษณี", "สะนี"},         {"ผลิต", "ผะหลิด"},    {"ตลอด", "ตะหลอด"},
    {"ตลาด", "ตะหลาด"},    {"กลา", "กะลา"},       {"เปรียญ", "ปะเรียน"}, {"จักษุ", "จักสุ"},
    {"ปักษา", "ปักสา"},      {"สัปดาห์", "สับปะดา"},   {"ขนิษฐา", "ขะนิดถา"}, {"เศรษฐี", "เสดถี"},
    {"กวี", "กะวี"},         {"พลัง", "พะลัง"},       {"บริ", "บะริ"},       {"ปลัด", "ปะลัด"},
    {"ผลึก", "ผะลึก"},       {"พละ", "พะละ"},       {"พลา", "พะลา"},     {"ตวา", "ตะวา"},
    {"ตวิ", "ตะวิ"},         {"ตวิด", "ตะวิด"},       {"ตล่อม", "ตะล่อม"},   {"ตราย", "ตะราย"},
    {"พวัน", "พะวัน"},       {"พวา", "พะวา"},       {"ขลาภ", "ขะลาบ"},   {"จริง", "จิง"},
    {"ไซร้", "ไซ้"},         {"ศรี", "สี"},           {"เศรษ", "เสด"},     {"ศรัย", "สัย"},
    {"สร่าง", "ส่าง"},       {"สร้าง", "ซ่าง"},       {"สรวง", "สวง"},     {"สรวล", "สวน"},
    {"สร้อย", "ซ่อย"},       {"เสริม", "เสิม"},       {"เสริฐ", "เสิด"},     {"เสร็จ", "เส็ด"},
    {"เสริญ", "เสิน"},       {"แสร้ง", "แซ่ง"},       {"ศรัพ", "สัม"},       {"ศรม", "สม"},
    {"ศรง", "สง"},         {"ศรัทธา", "สัดทา"},     {"ทรง", "ซง"},       {"ไทร", "ไซ"},
    {"ทราย", "ซาย"},       {"ทราบ", "ซาบ"},       {"ทวด", "ซวด"},      {"ทรวง", "ซง"},
    {"ทราม", "ซาม"},       {"ทรุด", "ซุด"},         {"โทรม", "โซม"},     {"ทรัพย์", "ซับ"},
    {"เทรา", "เซา"},       {"ทรี", "ซี"},           {"แทรก", "แซก"},
};

constexpr char16_t kBlank = u' ';
constexpr char16_t kThanthakhat = u'\u0E4C';    // ์
constexpr char16_t kMaiEk = u'\u0E48';          // ่
constexpr char16_t kMaiTho = u'\u0E49';         // ้
constexpr char16_t kSaraU = u'\u0E38';          // ุ
constexpr char16_t kSaraI = u'\u0E34';          // ิ
constexpr char16_t kMaiHanAkat = u'\u0E31';     // ั
constexpr char16_t kSaraAa = u'\u0E32';         // า
constexpr char16_t kRoRua = u'\u0E23';          // ร
constexpr char16_t kLoLing = u'\u0E25';         // ล
constexpr char16_t kNoNu = u'\u0E19';           // น
constexpr char16_t kMoMa = u'\u0E21';           // ม
constexpr char16_t kYoYak = u'\u0E22';          // ย
constexpr char16_t kToTao = u'\u0E15';          // ต
constexpr char16_t kHoHip = u'\u0E2B';          // ห
constexpr char16_t kSaraAi = u'\u0E43';         // ใ
constexpr char16_t kSaraAiMaimalai = u'\u0E44'; // ไ

bool isConsonant(QChar c) {
    return kConsonants.contains(c);
}
bool isVowel(QChar c) {
    return kVowels.contains(c);
}
bool isBlank(QChar c) {
    // Every character at or below U+0020 counts as blank, so tabs and control characters are
    // trimmed as well as spaces.
    return c.unicode() <= kBlank;
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// A pass: find the first position where the pattern of `width` characters matches, rewrite it in
// place, and scan again from the left until a whole scan finds nothing.
using Rewrite = std::function<bool(QString& text, qsizetype at)>;

// The scan restarts at position 0 after every change, so a rewrite can expose a new match to its
// left. The pass stops only after a full scan with no change, so each rule overwrites a character
// its own test needs. The guard at + width <= size keeps s[i + width - 1] in range, so a text
// shorter than the width is left alone.
void runPass(QString& text, qsizetype width, const Rewrite& rewrite) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (qsizetype at = 0; at + width <= text.size() && !changed; ++at)
            changed = rewrite(text, at);
    }
}

void applyReplacements(QString& text) {
    // QString::replace substitutes every occurrence anywhere in the text, and each entry sees the
    // output of the earlier ones, so an earlier entry can consume text a later one would have
    // matched.
    for (const Replacement& r : kReplacements)
        text.replace(QString::fromUtf8(r.from), QString::fromUtf8(r.to));
    // These removals shorten the text, which is why they come before the fixed-length passes.
    text.remove(QChar(u'\u0E3A')); // phinthu
    text.remove(QChar(u'\u0E4D')); // nikhahit
}

void silentLetters(QString& t) {
    runPass(t, 2, [](QString& s, qsizetype i) {
        if (!isConsonant(s[i]) || s[i + 1] != kThanthakhat)
            return false;
        // A consonant followed by thanthakhat becomes two blanks, so the pair adds no code to the
        // key.
        s[i] = kBlank;
        s[i + 1] = kBlank;
        return true;
    });
}

void leadingAiWithYo(QString& t) {
    runPass(t, 3, [](QString& s, qsizetype i) {
        if ((s[i] != kSaraAi && s[i] != kSaraAiMaimalai) || !isConsonant(s[i + 1]) || s[i + 2] != kYoYak)
            return false;
        // Sara ai or sara ai maimalai, then a consonant C, then yo yak becomes C, mai han akat, yo
        // yak.
        s[i] = s[i + 1];
        s[i + 1] = kMaiHanAkat;
        return true;
    });
}

void doubleRo(QString& t) {
    runPass(t, 5, [](QString& s, qsizetype i) {
        // Consonant, ro rua, ro rua, consonant, then a vowel or consonant: the two ro rua become
        // mai han akat and no nu.
        if (!isConsonant(s[i]) || s[i + 1] != kRoRua || s[i + 2] != kRoRua || !isConsonant(s[i + 3]) ||
            !(isVowel(s[i + 4]) || isConsonant(s[i + 4])))
            return false;
        s[i + 1] = kMaiHanAkat;
        s[i + 2] = kNoNu;
        return true;
    });
}

void shortVowels(QString& t) {
    runPass(t, 2, [](QString& s, qsizetype i) {
        // Sara u is blanked after any consonant except to tao. The second runPass blanks sara i
        // after to tao only. The first pass finishes completely before the second starts.
        if (!isConsonant(s[i]) || s[i] == kToTao || s[i + 1] != kSaraU)
            return false;
        s[i + 1] = kBlank;
        return true;
    });
    runPass(t, 2, [](QString& s, qsizetype i) {
        if (s[i] != kToTao || s[i + 1] != kSaraI)
            return false;
        s[i + 1] = kBlank;
        return true;
    });
}

void hanAkatWithMo(QString& t) {
    runPass(t, 2, [](QString& s, qsizetype i) {
        // Mai han akat followed by mo ma becomes sara aa followed by mo ma.
        if (s[i] != kMaiHanAkat || s[i + 1] != kMoMa)
            return false;
        s[i] = kSaraAa;
        return true;
    });
}

void leadingHo(QString& t) {
    runPass(t, 3, [](QString& s, qsizetype i) {
        // Ho hip, a follower from kLeadingHFollowers and mai tho become a blank, the follower and
        // mai ek.
        if (s[i] != kHoHip || !kLeadingHFollowers.contains(s[i + 1]) || s[i + 2] != kMaiTho)
            return false;
        s[i] = kBlank;
        s[i + 2] = kMaiEk;
        return true;
    });
}

void clusters(QString& t) {
    runPass(t, 3, [](QString& s, qsizetype i) {
        // In consonant, ro rua or lo ling, consonant, the middle letter is blanked, so the cluster
        // keys like its outer letters alone.
        if (!isConsonant(s[i]) || (s[i + 1] != kRoRua && s[i + 1] != kLoLing) || !isConsonant(s[i + 2]))
            return false;
        s[i + 1] = kBlank;
        return true;
    });
}

void toneEquivalence(QString& t) {
    runPass(t, 2, [](QString& s, qsizetype i) {
        // indexOf limits this rule to letters in kHighClass; the letter is swapped for its partner
        // in kLowClass and mai tho for mai ek.
        const qsizetype high = kHighClass.indexOf(s[i]);
        if (high < 0 || s[i + 1] != kMaiTho)
            return false;
        s[i] = kLowClass[high];
        s[i + 1] = kMaiEk;
        return true;
    });
}

void firstConsonantToFront(QString& t) {
    qsizetype at = 0;
    while (at < t.size() && !isConsonant(t[at]))
        ++at;
    // Nothing moves when the text already starts with a consonant or has none. Otherwise, e.g. a
    // leading vowel V then consonant C, the result is C then V.
    if (at == 0 || at == t.size())
        return;
    const QChar consonant = t[at];
    t.remove(at, 1);
    t.prepend(consonant);
}

QString representativeOf(QChar c) {
    for (const Representative& r : kRepresentatives)
        if (QString::fromUtf8(r.letters).contains(c))
            return QString::fromUtf8(r.representative);
    return QString();
}

QString codeOf(QChar c) {
    for (const CodeGroup& g : kCodeGroups)
        if (QString::fromUtf8(g.letters).contains(c))
            return QString(QLatin1Char(g.code));
    return QString();
}

QString buildKey(const QString& t) {
    QString key;
    // Index 0 gives a representative only if it is a consonant; otherwise it adds nothing, because
    // the loop below starts at 1.
    if (!t.isEmpty() && isConsonant(t[0]))
        key += representativeOf(t[0]);
    for (qsizetype i = 1; i < t.size(); ++i)
        key += codeOf(t[i]);
    return key;
}

} // namespace

QString ThaiSoundexCode(const QString& text) {
    // Blank-only input returns before any pass. Text that becomes empty only after the passes
    // still reaches buildKey and also gives the empty key.
    if (trimBlanks(text).isEmpty())
        return QString();
    QString t = text;
    applyReplacements(t);
    silentLetters(t);
    leadingAiWithYo(t);
    doubleRo(t);
    shortVowels(t);
    hanAkatWithMo(t);
    leadingHo(t);
    clusters(t);
    toneEquivalence(t);
    t = trimBlanks(t);
    firstConsonantToFront(t);
    return buildKey(t);
}
