/*
 * Checks PlanIpdBatch, which turns each scanned page's barcodes into one step: start a file or
 * insert at an index. pages() builds the reads and steps() renders a plan as strings. The fixture
 * fixes the clock at 14:30:07 on 5 March 2024, so dated names such as
 * nobarcode_05032024_143007.tif are predictable. The cases cover names by code length, insert
 * positions, unsafe characters, stopping at a page that cannot be filed, code selection, and which
 * waiting files are asked about.
 */
#include "capture/ipd_batch_plan.h"
#include "platform/os/clock.h"
#include "tests/capture/ipd_pages.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// One page per text: "" is a page without a code, "a||b" a page with the codes a and b.
QList<IpdPageRead> pages(std::initializer_list<const char*> texts) {
    QList<IpdPageRead> result;
    for (const char* text : texts) {
        IpdPageRead page;
        // "A||A|| " splits into three codes, the last a blank; an empty text leaves codes empty.
        if (*text)
            page.codes = QString::fromUtf8(text).split(QStringLiteral("||"));
        result.append(page);
    }
    return result;
}

// "name new" for a page that starts a file, "name @k" for one inserted at position k.
std::vector<std::string> steps(const IpdBatchPlan& plan) {
    std::vector<std::string> result;
    for (int i = 0; i < plan.steps.size(); ++i) {
        const IpdPlanStep& step = plan.steps[i];
        // Each step must carry its own position as pageIndex, so a plan has at most one step per
        // page, in page order.
        EXPECT_EQ(step.pageIndex, i);
        result.push_back((step.startsNewFile ? step.fileName + " new"
                                             : step.fileName + " @" + QString::number(step.insertIndex))
                             .toStdString());
    }
    return result;
}

class IpdBatchPlanTest : public testing::Test {
protected:
    void SetUp() override {
        SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)); });
    }
    void TearDown() override { SetClock({}); }
};

// waiting maps a waiting file's name to its page count and is handed to WaitingFilesOf.
struct PlanCase {
    const char* name;
    QMap<QString, int> waiting;
    QList<IpdPageRead> pages;
    std::vector<std::string> expected;
};

// Every case must give exactly the expected steps and no error.
void expectPlans(const std::vector<PlanCase>& cases) {
    for (const PlanCase& c : cases) {
        const IpdBatchPlan plan = PlanIpdBatch(c.pages, WaitingFilesOf(c.waiting));
        EXPECT_EQ(steps(plan), c.expected) << c.name;
        EXPECT_FALSE(plan.error) << c.name;
    }
}

} // namespace

// Codes of up to nine characters name the file as they are. Ten characters "6700012340" give the
// first nine, then "x", then the tenth: 670001234x0. Eleven or twelve characters give the first
// nine, "x" and the next two, so the twelfth is dropped. A waiting nobarcode.tif makes the name
// take the clock's date and time. A waiting file with the page's own name is replaced, and the
// next page goes in at @1.
TEST_F(IpdBatchPlanTest, FirstPageNames) {
    expectPlans({
        {"no code", {}, pages({""}), {"nobarcode.tif new"}},
        {"no code while nobarcode waits",
         {{"nobarcode.tif", 3}},
         pages({""}),
         {"nobarcode_05032024_143007.tif new"}},
        {"other waiting files do not date it", {{"nobarcodex12.tif", 1}}, pages({""}), {"nobarcode.tif new"}},
        {"one character", {}, pages({"7"}), {"7.tif new"}},
        {"nine characters", {}, pages({"670001234"}), {"670001234.tif new"}},
        {"ten characters", {}, pages({"6700012340"}), {"670001234x0.tif new"}},
        {"eleven characters", {}, pages({"67000123401"}), {"670001234x01.tif new"}},
        {"twelve characters", {}, pages({"670001234019"}), {"670001234x01.tif new"}},
        {"blanks and control characters trimmed",
         {},
         pages({" \t67000123401\r\n"}),
         {"670001234x01.tif new"}},
        {"replaces a waiting file",
         {{"670001234x01.tif", 4}},
         pages({"67000123401", ""}),
         {"670001234x01.tif new", "670001234x01.tif @1"}},
    });
}

// A page without a code joins the file before it at the next index. Later codes of twelve or more
// characters keep the current file's stem and take the suffix x12 in every case here: "AB"
// followed by "670009999012" gives ABx12.tif, and after a run without codes the result is
// nobarcodex12.tif.
TEST_F(IpdBatchPlanTest, LaterPageNames) {
    expectPlans({
        {"no code joins the file before",
         {},
         pages({"67000123401", "", ""}),
         {"670001234x01.tif new", "670001234x01.tif @1", "670001234x01.tif @2"}},
        {"one to nine characters", {}, pages({"67000123401", "55"}), {"670001234x01.tif new", "55.tif new"}},
        {"ten and eleven characters",
         {},
         pages({"55", "6700099990", "67000999902"}),
         {"55.tif new", "670009999x0.tif new", "670009999x02.tif new"}},
        {"twelve or more keep the current AN",
         {},
         pages({"67000123401", "999999999999", "", "12345678901234"}),
         {"670001234x01.tif new", "670001234x12.tif new", "670001234x12.tif @1", "670001234x12.tif @2"}},
        {"twelve after a short code", {}, pages({"AB", "670009999012"}), {"AB.tif new", "ABx12.tif new"}},
        {"nobarcode run",
         {},
         pages({"", "", "999999999999"}),
         {"nobarcode.tif new", "nobarcode.tif @1", "nobarcodex12.tif new"}},
        {"the dated twin is joined",
         {{"nobarcode.tif", 1}},
         pages({"", ""}),
         {"nobarcode_05032024_143007.tif new", "nobarcode_05032024_143007.tif @1"}},
    });
}

// In every case here a page goes in at the smaller of its index in the batch and the file's page
// count. Page 2 into a five-page waiting file goes at @2. Page 3 into a one-page file goes at @1.
// Page 3 back into A.tif, which this run gave two pages, goes at @2.
TEST_F(IpdBatchPlanTest, InsertPositions) {
    expectPlans({
        {"into a longer waiting file at the page's own index",
         {{"670001234x01.tif", 5}},
         pages({"55", "", "67000123401"}),
         {"55.tif new", "55.tif @1", "670001234x01.tif @2"}},
        {"at the end of a shorter file",
         {{"670001234x01.tif", 1}},
         pages({"55", "", "", "67000123401"}),
         {"55.tif new", "55.tif @1", "55.tif @2", "670001234x01.tif @1"}},
        {"back into a file of this run",
         {},
         pages({"A", "", "B", "A", "B"}),
         {"A.tif new", "A.tif @1", "B.tif new", "A.tif @2", "B.tif @1"}},
        {"code repeated on the next page", {}, pages({"A", "A", "A"}), {"A.tif new", "A.tif @1", "A.tif @2"}},
    });
}

// Path separators, wildcards, quotes, angle brackets, bars and control characters, DEL included,
// become '_'. A leading dot does too, so "../../etc" gives "_._.._etc". Thai letters stay.
TEST_F(IpdBatchPlanTest, UnsafeCharactersStayInTheWorkFolder) {
    expectPlans({
        {"separators and wildcards", {}, pages({"6/0\\1:*?"}), {"6_0_1___.tif new"}},
        {"climbing out", {}, pages({"../../etc"}), {"_._.._etc.tif new"}},
        {"quotes, angles, bar",
         {},
         pages({"\"<a>|b", "1234567/901"}),
         {"__a__b.tif new", "1234567_9x01.tif new"}},
        {"control characters inside", {}, pages({"67\t01\x7f"}), {"67_01_.tif new"}},
        {"Thai stays", {}, pages({"ผป123"}), {"ผป123.tif new"}},
    });
    const QString folder = IpdWorkFolder();
    EXPECT_TRUE(folder.endsWith("/quoralis/temp/zevi/")) << folder.toStdString();
    // Whatever the code, each planned file must resolve to a file directly inside the work folder.
    const IpdBatchPlan plan = PlanIpdBatch(pages({"../../x", "..\\..\\x12345/6", "/"}), WaitingFilesOf());
    for (const IpdPlanStep& step : plan.steps)
        EXPECT_EQ(QFileInfo(folder + step.fileName).absolutePath() + "/", folder)
            << step.fileName.toStdString();
}

TEST_F(IpdBatchPlanTest, StopsAtAPageThatCannotBeFiled) {
    // Page 2 is marked failed even though it carries code B, which shows that a reader failure
    // stops the plan regardless of the codes read.
    QList<IpdPageRead> failing = pages({"A", "", "B", "C"});
    failing[2].failed = true;
    failing[2].errorText = "reader broke";
    failing[2].codes = {"B"};
    struct Case {
        const char* name;
        QList<IpdPageRead> pages;
        std::vector<std::string> expected;
        int errorPage;
        const char* errorText;
    } cases[] = {
        {"reader error", failing, {"A.tif new", "A.tif @1"}, 2, "reader broke"},
        {"several different codes",
         pages({"A", "670001234||670009999||670005555"}),
         {"A.tif new"},
         1,
         "หน้า 2 มีบาร์โค้ดมากกว่าหนึ่งรหัส: 670001234, 670009999, 670005555"},
        {"dot", pages({"."}), {}, 0, "บาร์โค้ด \".\" ของหน้า 1 ใช้เป็นชื่อไฟล์ไม่ได้"},
        {"dot dot", pages({"A", " .. "}), {"A.tif new"}, 1, "บาร์โค้ด \"..\" ของหน้า 2 ใช้เป็นชื่อไฟล์ไม่ได้"},
    };
    // Steps for the pages before the bad one are kept; the error holds the zero-based page index
    // and the text shown.
    for (const Case& c : cases) {
        const IpdBatchPlan plan = PlanIpdBatch(c.pages, WaitingFilesOf());
        EXPECT_EQ(steps(plan), c.expected) << c.name;
        ASSERT_TRUE(plan.error) << c.name;
        EXPECT_EQ(plan.error->pageIndex, c.errorPage) << c.name;
        EXPECT_EQ(plan.error->text.toStdString(), c.errorText) << c.name;
    }
    // A failure on the very first page leaves no steps at all.
    QList<IpdPageRead> first = pages({"A"});
    first[0].failed = true;
    EXPECT_TRUE(PlanIpdBatch(first, WaitingFilesOf()).steps.isEmpty());
}

// The selection table covers different orders, equal lengths, repeated codes and an empty list.
// The plans show that one code read three times counts once, and that a blank code beside a real
// one is ignored.
TEST_F(IpdBatchPlanTest, CodeSelection) {
    struct Case {
        QStringList codes;
        QStringList kept;
    } cases[] = {
        {{"670001234", "67000123401"}, {"67000123401"}},
        {{"67000123401", "670001234"}, {"67000123401"}},
        {{"AAA", "BBB"}, {"AAA"}},
        {{"1", "22", "333"}, {"333"}},
        {{"1", "333", "22"}, {"333"}},
        {{"333", "1", "22"}, {"333"}},
        {{"22", "22", "1"}, {"22", "22", "1"}},
        {{"1", "22", "333", "4", "55"}, {"333", "4", "55"}},
        {{"A"}, {"A"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectIpdPageCodes(c.codes).join(',').toStdString(), c.kept.join(',').toStdString());
    expectPlans({
        {"the longer of two names the page", {}, pages({"670001234||67000123402"}), {"670001234x02.tif new"}},
        {"the same code thrice counts once",
         {},
         pages({"67000123402||67000123402||67000123402"}),
         {"670001234x02.tif new"}},
        {"a blank code beside one", {}, pages({"A||A|| "}), {"A.tif new"}},
    });
}

// Only the waiting files the pages go into are looked at; one that cannot be read stops the batch at the
// page that goes into it, named.
TEST_F(IpdBatchPlanTest, AsksOnlyAboutTheFilesItsPagesGoInto) {
    // The first callable is a name test that is false only for 670000003.tif. The second counts
    // pages, records each name it is asked about, and throws for the two unreadable names.
    const QStringList unreadable = {"recovered_01032024_080000.tif", "670000002.tif"};
    QStringList counted;
    const IpdWaitingFiles waiting{[&](const QString& name) { return name != "670000003.tif"; },
                                  [&](const QString& name) {
                                      counted.append(name);
                                      if (unreadable.contains(name))
                                          throw std::runtime_error("TIFF file: not a TIFF");
                                      return 4;
                                  }};
    // 670000001 replaces its file and the batch counts its own pages, so no count is asked for it.
    // 670000003 fails the name test and starts a new file. 670000002 is asked about, throws, and
    // stops the plan at page index 4. recovered_01032024_080000.tif is never asked about, because
    // no page goes into it.
    const IpdBatchPlan plan =
        PlanIpdBatch(pages({"670000001", "", "670000003", "670000001", "670000002", ""}), waiting);
    EXPECT_EQ(steps(plan), (std::vector<std::string>{"670000001.tif new", "670000001.tif @1",
                                                     "670000003.tif new", "670000001.tif @2"}));
    EXPECT_EQ(counted, QStringList{"670000002.tif"}) << "page 0 replaces its file; the batch counts its own";
    ASSERT_TRUE(plan.error);
    EXPECT_EQ(plan.error->pageIndex, 4);
    // The text names the file and the page numbered from one, and ends with the message of the
    // exception.
    EXPECT_EQ(plan.error->text, "ไฟล์ 670000002.tif ที่รอนำเข้าเปิดอ่านไม่ได้ จึงใส่หน้า 5 ลงไปไม่ได้ "
                                "ลบหรือเปลี่ยนชื่อไฟล์นี้ที่ \"ไฟล์ที่รอนำเข้า\" : TIFF file: not a TIFF");
}
