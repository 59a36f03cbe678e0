/*
 * Tests how the codes read from scanned pages turn into filing steps. ChooseTicketCodes and
 * TicketCodeOfPage reduce one page's codes to a single code and a several-codes flag.
 * TicketBatchPlanner is fed the pages in order through add() and keeps one step per page: a new
 * file, an insert at an index, or a refusal. A callback reports the page count of existing files,
 * and a fixed clock makes the dated nobarcode names predictable.
 */
#include "capture/ticket_filing.h"
#include "core/work_folders.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Twenty characters, so file names take only part of it.
const QString code20 = QStringLiteral("69-12-34-567890ABCDE");

// One expected step. insertIndex is 0 for new files and refusals.
struct Expected {
    QString fileName;
    TicketWrite write;
    int insertIndex;
    bool severalCodes;
};

struct PlanCase {
    const char* name;
    // Looked up only through the planner's callback.
    QHash<QString, int> existing; // ticket files in the work folder before the batch: name -> pages
    QList<QStringList> pages;     // codes read from each page
    QList<Expected> expected;
};

constexpr auto New = TicketWrite::NewFile;
constexpr auto Insert = TicketWrite::InsertPage;
constexpr auto Refused = TicketWrite::Refused;

} // namespace

// In these cases, the page code is the first chosen code that is not blank after trimming.
// severalCodes is set when the chosen list holds more than one distinct non-blank code, so twelveA
// twice does not count.
TEST(TicketFiling, ChoiceOfCodes) {
    struct Case {
        QStringList codes;
        QStringList chosen;
        QString code;
        bool several;
    };
    const QString ten = "1234567890", twelveA = "AAAAAAAAAAAA", twelveB = "BBBBBBBBBBBB";
    const Case cases[] = {
        {{}, {}, "", false},
        {{"69-12-34-567890"}, {"69-12-34-567890"}, "69-12-34-567890", false},
        {{"A", "BB"}, {"BB"}, "BB", false},
        {{"BB", "A"}, {"BB"}, "BB", false},
        {{"AA", "BB"}, {"AA"}, "AA", false},
        {{ten, twelveA, twelveB}, {ten, twelveA, twelveB}, ten, true},
        {{"12345", twelveA, "1234567"}, {twelveA}, twelveA, false},
        {{"123", twelveA, "1234567", "1234"}, {twelveA, "1234"}, twelveA, true},
        {{twelveA, "123", "456", twelveA}, {twelveA, twelveA}, twelveA, false},
        {{"X", "X", "X"}, {"X", "X", "X"}, "X", false},
        {{" ", "", "  "}, {"  "}, "", false},
        {{"", " AB \r\n"}, {" AB \r\n"}, "AB", false},
        {{"\n", "\n", "\n", "CODE"}, {"\n", "\n", "\n", "CODE"}, "CODE", false},
    };
    for (const Case& c : cases) {
        const QString label = c.codes.join('|');
        EXPECT_EQ(ChooseTicketCodes(c.codes), c.chosen) << label.toStdString();
        const TicketCode code = TicketCodeOfPage(c.codes);
        EXPECT_EQ(code.text, c.code) << label.toStdString();
        EXPECT_EQ(code.severalCodes, c.several) << label.toStdString();
    }
}

// Traced from the cases: a code on page 0 keeps its first 15 characters. On a later page, a longer
// code adds "x" and characters 14 and 15, so "1234567890123456" gives "123456789012345x56". Pages
// without a code go into the current file at the next index. A code met again goes into its file,
// at the page number capped by the file's page count: page 3 into a 2-page file inserts at 2.
// Characters that are not allowed become "_". "." and "..", zev_tmp in any case and names ending
// in _old are refused.
TEST(TicketFiling, BatchPlans) {
    const QString c15 = "69-12-34-567890";
    const QString later20 = "69-12-34-567890x0A";
    const PlanCase cases[] = {
        {"20 characters on page 0 and page 3",
         {},
         {{code20}, {}, {}, {code20}},
         {{c15 + ".tif", New, 0, false},
          {c15 + ".tif", Insert, 1, false},
          {c15 + ".tif", Insert, 2, false},
          {later20 + ".tif", New, 0, false}}},
        {"lengths 1, 15 and 16 on later pages",
         {},
         {{"A"}, {"123456789012345"}, {"1234567890123456"}, {}},
         {{"A.tif", New, 0, false},
          {"123456789012345.tif", New, 0, false},
          {"123456789012345x56.tif", New, 0, false},
          {"123456789012345x56.tif", Insert, 1, false}}},
        {"16 characters on page 0 keep 15",
         {},
         {{"1234567890123456"}},
         {{"123456789012345.tif", New, 0, false}}},
        {"page 0 without code",
         {},
         {{}, {}},
         {{"nobarcode.tif", New, 0, false}, {"nobarcode.tif", Insert, 1, false}}},
        {"page 0 without code, nobarcode exists",
         {{"nobarcode.tif", 4}},
         {{}},
         {{"nobarcode_14122026_103000.tif", New, 0, false}}},
        {"page 0 replaces a file",
         {{"A.tif", 7}},
         {{"A"}, {"A"}},
         {{"A.tif", New, 0, false}, {"A.tif", Insert, 1, false}}},
        {"page 5 into a file of 10 pages",
         {{"B.tif", 10}},
         {{"A"}, {}, {}, {}, {}, {"B"}, {}},
         {{"A.tif", New, 0, false},
          {"A.tif", Insert, 1, false},
          {"A.tif", Insert, 2, false},
          {"A.tif", Insert, 3, false},
          {"A.tif", Insert, 4, false},
          {"B.tif", Insert, 5, false},
          {"B.tif", Insert, 6, false}}},
        {"page 3 into a file of 2 pages appends",
         {{"B.tif", 2}},
         {{"A"}, {}, {}, {"B"}},
         {{"A.tif", New, 0, false},
          {"A.tif", Insert, 1, false},
          {"A.tif", Insert, 2, false},
          {"B.tif", Insert, 2, false}}},
        {"a code met again in the batch",
         {},
         {{"A"}, {"B"}, {"A"}, {"B"}},
         {{"A.tif", New, 0, false},
          {"B.tif", New, 0, false},
          {"A.tif", Insert, 1, false},
          {"B.tif", Insert, 1, false}}},
        {"unsafe characters",
         {},
         {{"69/12|34\"567890"}, {"../x"}, {"a:b\nc"}},
         {{"69_12_34_567890.tif", New, 0, false}, {"_._x.tif", New, 0, false}, {"a_b_c.tif", New, 0, false}}},
        {"several codes",
         {},
         {{"111", "222", "333"}, {"1", "22", "333", "4444"}},
         {{"111.tif", New, 0, true}, {"333.tif", New, 0, true}}},
        {"dot names refused",
         {},
         {{"A"}, {".."}, {"."}},
         {{"A.tif", New, 0, false}, {"..", Refused, 0, false}, {".", Refused, 0, false}}},
        {"work files refused",
         {},
         {{"zev_tmp"}, {"ZEV_TMP"}, {"1_old"}, {"A/OLD"}},
         {{"zev_tmp", Refused, 0, false},
          {"ZEV_TMP", Refused, 0, false},
          {"1_old", Refused, 0, false},
          {"A_OLD", Refused, 0, false}}},
        {"no code after a refused first page",
         {},
         {{".."}, {}},
         {{"..", Refused, 0, false}, {"nobarcode.tif", New, 0, false}}},
    };
    // Fixed, so an existing nobarcode.tif yields a name with this day and time.
    SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)); });
    const QString folder = LotteryWorkFolder();
    ASSERT_EQ(folder, GetTempFolder() + "zevo/");
    for (const PlanCase& c : cases) {
        QStringList asked;
        // Answers with the page count for names in `existing` and nullopt otherwise, and records
        // every path asked.
        TicketBatchPlanner planner(folder, [&](const QString& path) -> std::optional<int> {
            asked.append(path);
            const QString name = path.mid(folder.size());
            return c.existing.contains(name) ? std::optional<int>(c.existing[name]) : std::nullopt;
        });
        for (const QStringList& codes : c.pages) {
            planner.add(codes);
        }
        ASSERT_EQ(planner.steps().size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            const TicketFilingStep& step = planner.steps()[i];
            const Expected& e = c.expected[i];
            const std::string where = std::string(c.name) + ", page " + std::to_string(i);
            EXPECT_EQ(step.page, i) << where;
            EXPECT_EQ(step.fileName, e.fileName) << where;
            // Refused steps carry no path.
            EXPECT_EQ(step.path, e.write == Refused ? QString() : folder + e.fileName) << where;
            EXPECT_EQ(step.write, e.write) << where;
            EXPECT_EQ(step.insertIndex, e.insertIndex) << where;
            EXPECT_EQ(step.severalCodes, e.severalCodes) << where;
        }
        // The planner must remember what it learned about each file, not ask again.
        EXPECT_EQ(asked.size(), QSet<QString>(asked.begin(), asked.end()).size())
            << c.name << ": a file was asked about twice";
    }
    // Restores the real clock for later tests.
    SetClock({});
}

TEST(TicketFiling, SeveralCodesAreToldAtTheEnd) {
    TicketBatchPlanner planner(LotteryWorkFolder(), [](const QString&) { return std::nullopt; });
    planner.add({"A"});
    planner.add({"B", "C", "D"});
    planner.add({"E", "E", "E"});
    planner.add({"F", "GG", "H", "I"});
    // Indexes are zero-based. Page 2 repeats one code, so it does not count, while the message
    // lists the pages one-based.
    EXPECT_EQ(planner.pagesWithSeveralCodes(), (QList<int>{1, 3}));
    EXPECT_EQ(SeveralCodesMessage(planner.pagesWithSeveralCodes()),
              "หน้าเหล่านี้มีหลายรหัส จึงเก็บไว้ตามรหัสแรก : 2, 4");
}
