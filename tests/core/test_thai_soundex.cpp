#include "core/thai_soundex.h"

#include <gtest/gtest.h>

namespace {

struct SoundexCase {
    const char* input;
    const char* key;
};

void expectKeys(const SoundexCase* begin, const SoundexCase* end) {
    for (const SoundexCase* c = begin; c != end; ++c)
        EXPECT_EQ(ThaiSoundexCode(QString::fromUtf8(c->input)), QString::fromUtf8(c->key)) << c->input;
}

} // namespace

TEST(ThaiSoundex, WorkedResults) {
    const SoundexCase cases[] = {
        {"สมชาย", "ส63E7"},   {"สมชัย", "ส63R7"}, {"ไชย", "ชR7"}, {"ชัย", "ชR7"}, {"เกด", "กM3"},
        {"ธรรมดา", "ทR463E"}, {"ข้าว", "ขSE8"},   {"หม้อ", "มSC"}, {"กรม", "ก6"}, {"คุณ", "ข4"},
    };
    expectKeys(std::begin(cases), std::end(cases));
}

TEST(ThaiSoundex, EmptyBlankAndLatin) {
    const SoundexCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"\t \r\n", ""},
        {"John", ""},
        {"Somchai 123", ""},
        // No consonant: the first character gives nothing, the later ones their codes.
        {"ะาิ", "EF"},
        {"  เกด  ", "กM3"},
        {"สมชาย 123 abc", "ส63E7"},
    };
    expectKeys(std::begin(cases), std::end(cases));
}

TEST(ThaiSoundex, Passes) {
    const SoundexCase cases[] = {
        // Representatives of the first consonant: ฑ keeps itself, ฐ ฒ ถ ท ธ become ท.
        {"ฑา", "ฑE"},
        {"ฐา", "ทE"},
        {"ฒา", "ทE"},
        {"ถา", "ทE"},
        {"ธา", "ทE"},
        {"ฤา", "รE"},
        // A consonant with ์ is silent; ์ after a vowel is coded.
        {"จันทร์", "จR43"},
        {"กา์", "กEW"},
        // Phinthu and nikhahit are removed.
        {"ก\u0E3Aา", "กE"},
        {"ก\u0E4Dา", "กE"},
        // Double ร only with a fifth character after the pattern; otherwise the cluster pass.
        {"กรรม", "ก46"},
        {"กรรมการ", "กR461E4"},
        // ุ after a consonant other than ต is dropped; ิ after ต is dropped.
        {"กุ", "ก"},
        {"ตุ", "ตH"},
        {"ติ", "ต"},
        {"กิ", "กF"},
        // ั before ม reads า.
        {"คัม", "ขE6"},
        // Leading ห with ้.
        {"หน้า", "นSE"},
        // Clusters with ร and ล.
        {"แปลง", "ปN2"},
        {"กลม", "ก6"},
        // High-class consonant with ้ reads as its low-class counterpart with ่.
        {"ส้ม", "สS6"},
        {"ถ้ำ", "ทS"},
        {"ผ้า", "พSE"},
        {"ไทย", "ทR7"},
        // ำ, ็ and digits have no code.
        {"เก็ง", "กM2"},
        {"กำ1", "ก"},
    };
    expectKeys(std::begin(cases), std::end(cases));
}

TEST(ThaiSoundex, WholeWordReplacementsApplyAnywhereInOrder) {
    const SoundexCase cases[] = {
        // Pair 70 turns ศรี into สี before any pass runs.
        {"ศรีสุข", "สG31"}, {"นายชาติชาย", "นE73E33E7"}, {"ญาติ", "ยE3"}, {"ทรัพย์สิน", "สR53F4"}, {"ภูมิใจ", "พI6L3"},
    };
    expectKeys(std::begin(cases), std::end(cases));
}
