// Pasted match conditions, the maker's issue text and the exchange sorts.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "formats/IssueFiles.h"
#include "formats/IssueText.h"
#include "formats/MatchLines.h"
#include "model/IssueRecord.h"
#include "platform/settings/AppPaths.h"
#include "platform/vb/VbDate.h"
#include "support/TestSupport.h"

namespace test_issuetext {

using namespace formats;

namespace {

// Fourteen single picks, one character for each match. Thirteen characters are already too few for
// a condition to be taken, so tests that need a valid line build it from this constant.
const QString kMedia14 = QStringLiteral("31031031031031");

// Runs the line parser on fresh, empty outputs at every call, so nothing from an earlier line can
// show up in a later check. A null pointer means the caller does not want that output. The
// requested outputs are copied whatever kind comes back, so check the kind before relying on them.
int32_t kindOf(const QString& line, QStringList* textsOut = nullptr,
               std::array<float, 3>* numbersOut = nullptr, std::vector<int32_t>* prizesOut = nullptr,
               double* dateOut = nullptr) {
    std::vector<int32_t> prizes;
    std::array<float, 3> numbers{};
    QStringList texts;
    double date = 0;
    const int32_t kind = ParseIssueLine(line, prizes, numbers, texts, date);
    if (textsOut) *textsOut = texts;
    if (numbersOut) *numbersOut = numbers;
    if (prizesOut) *prizesOut = prizes;
    if (dateOut) *dateOut = date;
    return kind;
}

}  // namespace

// ---- match conditions ---------------------------------------------------------------------

TEST(MatchLinesTest, ModesFlagsAndShortFields) {
    // A start value the parser has no reason to return, so the later check for 0 proves that the
    // argument is written even when no line is marked.
    int32_t marked = -5;
    const QString text = kMedia14 + QStringLiteral(",模糊,连续\r\n") +  // 0: commas as blanks
                         kMedia14 + QStringLiteral("，反向\r\n") +      // 1: full-width comma
                         QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1\t相似 不连续\r\n") +  // 2: TAB
                         QStringLiteral("3103103103103 模糊\r\n") +                        // 3: 13 characters
                         QStringLiteral("\r\n") +                                          // 4: empty
                         kMedia14 + QStringLiteral("\r\n\r\n\r\n");                        // 5, then trailing
    const auto c = ParseMatchLines(text, marked);
    // Six records, because an empty line between others keeps its place (index 4) while the empty
    // lines at the end are dropped. Record numbers therefore still match the line numbers of the
    // pasted text.
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(c[0].Items, kMedia14);
    EXPECT_EQ(c[0].Mode, MatchFuzzy);
    EXPECT_TRUE(c[0].Consecutive);
    EXPECT_EQ(c[1].Mode, MatchReverse);
    EXPECT_FALSE(c[1].Consecutive);
    EXPECT_EQ(c[2].Items, QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    EXPECT_EQ(c[2].Mode, MatchSimilar);
    EXPECT_TRUE(c[2].Consecutive);  // "不连续" contains "连续"
    // With only 13 characters the whole line is given up: the items stay empty, and the 模糊 behind
    // them is not taken either, so the mode remains MatchExact.
    EXPECT_TRUE(c[3].Items.isEmpty());
    EXPECT_EQ(c[3].Mode, MatchExact);
    EXPECT_TRUE(c[4].Items.isEmpty());
    EXPECT_EQ(c[5].Items, kMedia14);
    EXPECT_EQ(c[5].Mode, MatchExact);
}

TEST(MatchLinesTest, MarkedLinesAndContinuations) {
    int32_t marked = -1;
    // The second line is only "-": it joins the third, which then counts as marked.
    auto c =
        ParseMatchLines(kMedia14 + QStringLiteral("\r\n-\r\n") + kMedia14 + QStringLiteral(" 模糊"), marked);
    // Three lines of text become two records. The lone "-" takes no record of its own, and the
    // marked index counts records from 0 after the joining, hence 1 and not 2.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(c[1].Items, kMedia14);
    EXPECT_EQ(c[1].Mode, MatchFuzzy);

    // A form feed marks too; the last marked line wins.
    c = ParseMatchLines(QStringLiteral("-") + kMedia14 + QStringLiteral("\r\n") + QChar(12) + kMedia14,
                        marked);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(marked, 1);
    // The marking character is not part of the items: both the "-" and the form feed are gone from
    // the stored text.
    EXPECT_EQ(c[0].Items, kMedia14);
    EXPECT_EQ(c[1].Items, kMedia14);

    // A media whose dash items were broken after a "-" is joined back together.
    c = ParseMatchLines(QStringLiteral("3-1-0-3-1-0-3-\r\n1-0-3-1-0-3-1 相似"), marked);
    ASSERT_EQ(c.size(), 1u);
    // The dash that ends the first line is a separator inside the items and does not mark the
    // line. An index of 0 is also what text without any mark gives, so it does not by itself say
    // that the first record was marked.
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(c[0].Items, QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    EXPECT_EQ(c[0].Mode, MatchSimilar);
}

TEST(MatchLinesTest, NoConditionGivesNoRecords) {
    int32_t marked = 7;
    EXPECT_TRUE(ParseMatchLines(QString(), marked).empty());
    EXPECT_EQ(marked, 0);
    // Text made only of line ends consists entirely of trailing empty lines, so no record is left,
    // just as for an empty string.
    EXPECT_TRUE(ParseMatchLines(QStringLiteral("\r\n\r\n"), marked).empty());
    // The order of the tests decides, not the order of the words in the text: 相似 stands first
    // here, yet 模糊 wins. In the next line 反向 likewise wins over 相似. A text with none of these
    // words falls back to MatchExact.
    EXPECT_EQ(ParseMatchMode(QStringLiteral("相似模糊")), MatchFuzzy);  // 模糊 is tested first
    EXPECT_EQ(ParseMatchMode(QStringLiteral("反向相似")), MatchReverse);
    EXPECT_EQ(ParseMatchMode(QStringLiteral("精确")), MatchExact);
}

// ---- exchange sorts -----------------------------------------------------------------------

TEST(SortStringsTest, OrdersAndLeavesShortListsAlone) {
    QStringList l{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")};
    // The sign of the second argument gives the direction: 1 sorts upwards, -1 downwards, and 0
    // asks for no sorting. The list is changed in place.
    SortStrings(l, 1);
    EXPECT_EQ(l, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    SortStrings(l, -1);
    EXPECT_EQ(l, (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    QStringList one{QStringLiteral("x")};
    SortStrings(one, 1);
    EXPECT_EQ(one, QStringList{QStringLiteral("x")});
    // Character codes: upper case before lower case, "10" before "9".
    QStringList codes{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("9"), QStringLiteral("10")};
    SortStrings(codes, 1);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("B"),
                                  QStringLiteral("b")}));
    QStringList same = codes;
    SortStrings(same, 0);
    EXPECT_EQ(same, codes);
}

// The sort serves the message loop after its 728th comparison and after every 729 more.
TEST(SortStringsTest, HandsOutATurnEvery729Comparisons) {
    // Turns come at comparisons 728, 1457, 2186 and so on. 38 entries make 703 comparisons and get
    // none; 39 make 741 and get one; 55 make 1485 and get two; 100 make 4950 and get six, the last
    // at 4373.
    struct Case {
        int entries;
        int turns;
    };
    // n entries make n (n - 1) / 2 comparisons.
    const Case cases[] = {{2, 0}, {38, 0}, {39, 1}, {55, 2}, {100, 6}};
    for (const Case& c : cases) {
        QStringList l;
        // Padding to three digits makes text order equal to number order; without it "10" would
        // sort before "9" and the reversed list would be the wrong expectation. The names start in
        // descending order, so the sort has real work to do.
        for (int i = c.entries; i > 0; --i) l << QString::number(i).rightJustified(3, QLatin1Char('0'));
        QStringList want = l;
        std::reverse(want.begin(), want.end());
        int turns = 0;
        SortStrings(l, 1, [&] { ++turns; });
        EXPECT_EQ(l, want) << c.entries;
        EXPECT_EQ(turns, c.turns) << c.entries;
    }
    // 39 entries in order but for 033 and 036, exchanged. Comparison 727 (entries 33 and 34)
    // and 729 (33 and 36) trade places: the turn comes between them.
    QStringList l;
    for (int i = 0; i < 39; ++i) l << QString::number(i).rightJustified(3, QLatin1Char('0'));
    // The entries 0 to 32 take 38 + 37 + ... + 6 = 726 comparisons, so position 33 starts at
    // number 727. It holds 036, trades with 034 at 727, keeps 034 against 035 at 728, and receives
    // 033 at 729.
    l.swapItemsAt(33, 36);
    QStringList atTurn;
    // The callback looks at the list while it is being sorted in place. Code that runs during a
    // turn therefore sees a half-sorted list and must not take its order as final.
    SortStrings(l, 1, [&] { atTurn << l[33]; });
    EXPECT_EQ(atTurn, QStringList{QStringLiteral("034")});
    EXPECT_EQ(l[33], QStringLiteral("033"));
}

TEST(SortStringsTest, ByKeyMovesItemsWithTheirKeys) {
    QStringList items{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")};
    QStringList keys{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")};
    SortStringsByKey(items, keys, 1);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3")}));
    EXPECT_EQ(items, (QStringList{QStringLiteral("w"), QStringLiteral("y"), QStringLiteral("z"),
                                  QStringLiteral("x")}));
    // This sort starts from the lists the first one left behind. It gives the right items only
    // because every exchange moved a key and its item together.
    SortStringsByKey(items, keys, -1);
    EXPECT_EQ(items, (QStringList{QStringLiteral("x"), QStringLiteral("z"), QStringLiteral("y"),
                                  QStringLiteral("w")}));

    // Equal keys: the exchange sort's own order (items 0 and 2 trade places when the third key
    // beats the first; the second then trades with the first).
    QStringList it2{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QStringList k2{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("1")};
    // The first two keys are equal and stay put; then the 1 beats the first 2, so "a" and "c"
    // trade places. The last two keys are equal again and stay. The tied items "a" and "b" thus
    // come out as "b", "a": ties do not keep their input order.
    SortStringsByKey(it2, k2, 1);
    EXPECT_EQ(k2, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(it2, (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
}

// ---- issue text: one line ----------------------------------------------------------------

TEST(IssueTextTest, LineKindTable) {
    struct Case {
        QString line;
        int32_t kind;
    };
    // Many rows sit in pairs on either side of a limit, such as six and seven characters in a team
    // name, issue 2007001 and 2007000, or seven and six prize values. A number too large for a
    // Long gives IssueLineFailed, which is distinct from a line that merely fits no kind.
    const Case cases[] = {
        {QString(), IssueLineEmpty},
        {QStringLiteral("竞猜:东陆联赛第2轮"), IssueLineTitle},
        {QStringLiteral("竞"), IssueLineOther},  // compared as "竞1"
        {QStringLiteral("截止:2026-01-10"), IssueLineClose},
        {QStringLiteral("截止:明天"), IssueLineOther},
        {QStringLiteral("截止-日期"), IssueLineFixture},  // a date that does not read goes on
        {QStringLiteral("No:周六停售"), IssueLineNotice},
        {QStringLiteral("nO:x"), IssueLineNotice},
        {QStringLiteral("通知:请更新"), IssueLineNotice},
        {QStringLiteral("NO:"), IssueLineOther},  // nothing after the colon
        {QStringLiteral("曼城-切尔西"), IssueLineFixture},
        {QStringLiteral(" 曼城 - 切尔西 "), IssueLineFixture},      // blanks count as characters
        {QStringLiteral("曼彻斯特城队-切尔西"), IssueLineFixture},  // six characters
        {QStringLiteral("曼彻斯特城队A-切尔西"), IssueLineOther},   // seven
        {QStringLiteral("曼-切尔西"), IssueLineOther},
        {QStringLiteral("12-34"), IssueLineOther},  // numbers are no team names
        {QStringLiteral("曼城-切尔西-阿森纳"), IssueLineOther},
        {QStringLiteral("1.85 3.40 4.20"), IssueLineOdds},
        {QStringLiteral("45.5 30.0 24.5"), IssueLineVotes},
        {QStringLiteral("45 30 25"), IssueLineOther},         // no decimal point
        {QStringLiteral("0.1 0.2 0.3"), IssueLineOther},      // neither odds nor percentages
        {QStringLiteral("1.85  3.40 4.20"), IssueLineOther},  // a double blank gives four fields
        {QStringLiteral("1-3-1-3-3-1-*-3-1-1-3-1-1-3"), IssueLineResult},
        {QStringLiteral("3103103103103?"), IssueLineResult},
        {QStringLiteral("1000,2,300000,10,5000,100,200"), IssueLinePrizes},
        {QStringLiteral("1,2,3,4,5,6,7,8"), IssueLinePrizes},
        {QStringLiteral("1,2,3,4,5,6"), IssueLineOther},
        {QStringLiteral("1,2,3,4,5,6,x"), IssueLineOther},
        {QStringLiteral("99999999999,1,2,3,4,5,6"), IssueLineFailed},  // beyond a Long
        {QStringLiteral("2007001 竞猜 东陆联赛"), IssueLineOtherIssue},
        {QStringLiteral("2999999 竞猜"), IssueLineOtherIssue},
        {QStringLiteral("2007000 竞猜 东陆联赛"), IssueLineOther},
        {QStringLiteral("2007001 x竞猜"), IssueLineOther},
        {QStringLiteral("短行"), IssueLineOther},
    };
    // The line is printed with a failure, since the kind numbers alone would not tell which row
    // went wrong.
    for (const Case& c : cases) EXPECT_EQ(kindOf(c.line), c.kind) << c.line.toStdString();
}

TEST(IssueTextTest, LineValues) {
    QStringList texts;
    std::array<float, 3> numbers{};
    std::vector<int32_t> prizes;
    double date = 0;

    EXPECT_EQ(kindOf(QStringLiteral("竞猜:a:东陆联赛"), &texts), IssueLineTitle);
    EXPECT_EQ(texts, QStringList{QStringLiteral("东陆联赛")});  // after the last colon
    EXPECT_EQ(kindOf(QStringLiteral("截止:2026-01-10"), nullptr, nullptr, nullptr, &date), IssueLineClose);
    // The closing date is handed over as a VB date serial in a double, so it is compared with
    // DateSerial and not with a text.
    EXPECT_EQ(date, vb::DateSerial(2026, 1, 10));
    EXPECT_EQ(kindOf(QStringLiteral(" 曼城 - 切尔西"), &texts), IssueLineFixture);
    // Blanks around the dash stay in the team names; a caller that wants bare names has to trim
    // them itself.
    EXPECT_EQ(texts, (QStringList{QStringLiteral(" 曼城 "), QStringLiteral(" 切尔西")}));
    EXPECT_EQ(kindOf(QStringLiteral("1.85 3.40 4.20"), nullptr, &numbers), IssueLineOdds);
    EXPECT_FLOAT_EQ(numbers[0], 1.85f);
    EXPECT_FLOAT_EQ(numbers[2], 4.20f);
    EXPECT_EQ(kindOf(QStringLiteral("1,2,3,4,5,6,7,8"), nullptr, nullptr, &prizes), IssueLinePrizes);
    // The single-line parser does not rearrange the values. The record's different order for eight
    // values comes about only in ParseIssueText.
    EXPECT_EQ(prizes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));  // in file order
    EXPECT_EQ(kindOf(QStringLiteral("通知:a:请更新"), &texts), IssueLineNotice);
    EXPECT_EQ(texts, QStringList{QStringLiteral("请更新")});
}

// ---- issue text: whole text ---------------------------------------------------------------

TEST(IssueTextTest, WholeTextFillsTheRecord) {
    // The colons here, and the dashes in the fixtures below, are full-width. The whole-text parser
    // has to take them like the plain ones used in the single-line tests.
    QString text = QStringLiteral("竞猜：东陆联赛第2轮\r\n截止：2026-01-10\r\n\r\n");
    for (int m = 0; m < 15; ++m)  // one fixture too many
        text += QStringLiteral("主队%1－客队%1\r\n").arg(m);
    // Counting from 10 keeps two decimals in each first odds value, from 1.10 for match 0 to 1.23
    // for match 13, so a value stored under the wrong match is noticed.
    for (int m = 0; m < 14; ++m) text += QStringLiteral("1.%1\t3.40\t4.20\n").arg(10 + m);  // TABs, LF ends
    for (int m = 0; m < 14; ++m) text += QStringLiteral("45.5 30.0 24.5\r");                // CR ends
    text += QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-*-?\r\n");
    text += QStringLiteral("29139765,13579911,3,329579,295,17909,1232,13437\r\n");
    text += QStringLiteral("no：今晚维护\r\n");
    text += QStringLiteral("2026003 竞猜 东陆联赛第3轮\r\n2026004 竞猜 东陆联赛第4轮\r\n");
    // The last line has no line end and holds a number beyond a Long. What was read before it must
    // remain in the record, including the prizes, which this line must not overwrite.
    text += QStringLiteral("随便什么\r\n99999999999,1,2,3,4,5,6");

    model::IssueRecord rec;
    // Text already in OtherIssues checks that new lines are appended to it, not put in its place.
    rec.OtherIssues = QStringLiteral("旧\r\n");
    const auto counts = ParseIssueText(text, rec);
    // The counts are indexed by line kind, so the size has to be right before the checks below may
    // index into them.
    ASSERT_EQ(counts.size(), static_cast<size_t>(kIssueLineKinds));
    EXPECT_EQ(counts[IssueLineEmpty], 1);
    EXPECT_EQ(counts[IssueLineTitle], 1);
    EXPECT_EQ(counts[IssueLineClose], 1);
    // All 15 fixture lines are counted, though the table has room for 14 matches. The last one is
    // dropped: the final column holds 主队13 and 客队13, not number 14.
    EXPECT_EQ(counts[IssueLineFixture], 15);
    EXPECT_EQ(counts[IssueLineOdds], 14);
    EXPECT_EQ(counts[IssueLineVotes], 14);
    EXPECT_EQ(counts[IssueLineResult], 1);
    EXPECT_EQ(counts[IssueLinePrizes], 1);
    EXPECT_EQ(counts[IssueLineNotice], 1);
    EXPECT_EQ(counts[IssueLineOtherIssue], 2);
    EXPECT_EQ(counts[IssueLineOther], 1);  // the failed line is not counted

    EXPECT_EQ(rec.Title, QStringLiteral("东陆联赛第2轮"));
    EXPECT_EQ(rec.CloseDate, vb::DateSerial(2026, 1, 10));
    ASSERT_EQ(rec.Teams.UBound(), 13);
    EXPECT_EQ(rec.Teams(0, 0), QStringLiteral("主队0"));
    EXPECT_EQ(rec.Teams(1, 13), QStringLiteral("客队13"));
    ASSERT_EQ(rec.Odds.UBound(), 13);
    EXPECT_FLOAT_EQ(rec.Odds(0, 0), 1.10f);
    EXPECT_FLOAT_EQ(rec.Odds(0, 13), 1.23f);
    EXPECT_FLOAT_EQ(rec.Odds(2, 13), 4.20f);
    ASSERT_EQ(rec.Votes.UBound(), 13);
    // Votes are given as percentages but stored as fractions: 45.5 becomes 0.455. Odds are stored
    // as they are written.
    EXPECT_FLOAT_EQ(rec.Votes(0, 5), 0.455f);
    EXPECT_FLOAT_EQ(rec.Votes(1, 5), 0.300f);
    EXPECT_FLOAT_EQ(rec.Votes(2, 5), 0.245f);
    // Results are stored as codes, not as the characters of the line: "3" gives 0, "1" gives 1,
    // "0" gives 2, "*" gives 3 and "?" gives 4.
    EXPECT_EQ(rec.Results, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 3, 4}));
    EXPECT_EQ(rec.Notice, QStringLiteral("今晚维护"));
    EXPECT_EQ(rec.OtherIssues,
              QStringLiteral("旧\r\n2026003 竞猜 东陆联赛第3轮\r\n2026004 竞猜 东陆联赛第4轮\r\n"));
    // Of eight prize values the second moves to the end: 13579911 goes from index 1 to index 7,
    // and the six values behind it each move up one place.
    EXPECT_EQ(rec.Prizes, (std::vector<int32_t>{29139765, 3, 329579, 295, 17909, 1232, 13437, 13579911}));
}

// Any text that is not empty clears the title, the closing date and the three tables before lines
// are read, even if it has no line for them. Results and notice change only when the text brings a
// line for them.
TEST(IssueTextTest, TablesStartEmptyWhileResultsAndNoticeStay) {
    model::IssueRecord rec;
    rec.Title = QStringLiteral("旧标题");
    rec.CloseDate = 1;
    rec.Results.assign(14, 1);
    rec.Notice = QStringLiteral("旧通知");
    rec.Teams.dim(3);
    rec.Teams(0, 0) = QStringLiteral("x");
    const auto counts = ParseIssueText(QStringLiteral("甲队-乙队\r\n1,2,3,4,5,6,7"), rec);
    ASSERT_EQ(counts.size(), static_cast<size_t>(kIssueLineKinds));
    EXPECT_TRUE(rec.Title.isEmpty());
    EXPECT_EQ(rec.CloseDate, 0);
    EXPECT_EQ(rec.Results, std::vector<int32_t>(14, 1));
    EXPECT_EQ(rec.Notice, QStringLiteral("旧通知"));
    // The old table is replaced by one for 14 matches, whatever its size was. Matches without a
    // line stay empty, or 0 in the odds.
    ASSERT_EQ(rec.Teams.UBound(), 13);
    EXPECT_EQ(rec.Teams(0, 0), QStringLiteral("甲队"));
    EXPECT_TRUE(rec.Teams(0, 1).isEmpty());
    EXPECT_EQ(rec.Odds.UBound(), 13);
    EXPECT_EQ(rec.Odds(0, 0), 0.0f);
    EXPECT_EQ(rec.Votes.UBound(), 13);
    // Seven values keep their order and the eighth place is filled with 0; the move of the second
    // value applies only to lines of eight.
    EXPECT_EQ(rec.Prizes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0}));

    model::IssueRecord untouched;
    untouched.Title = QStringLiteral("留着");
    // Empty text returns before anything is cleared. The empty count vector tells the caller that
    // the record was not touched, whereas text that was read gives a full-length vector.
    EXPECT_TRUE(ParseIssueText(QString(), untouched).empty());
    EXPECT_EQ(untouched.Title, QStringLiteral("留着"));
}

TEST(IssueTextTest, EightValuePrizeLineReadsLikeTheResultFile) {
    QTemporaryDir tmp;
    ASSERT_TRUE(testing_support::copyExamples(tmp.path()));
    // LoadResultFile is given only an issue number and finds its file through the store root, so
    // the root must point at the copied examples before the call.
    app::SetStoreRoot(tmp.path() + QStringLiteral("/Media/"));
    std::vector<int32_t> results, filePrizes;
    const int32_t flags = LoadResultFile(2026002, results, filePrizes);
    // The root is process-wide and is put back before the ASSERT, which would leave the test at
    // once on failure and keep later tests pointed at a deleted temporary folder.
    app::SetStoreRoot(QString());
    ASSERT_EQ(flags & PrizeLineRead, PrizeLineRead);

    model::IssueRecord rec;
    ParseIssueText(QStringLiteral("29139765,13579911,3,329579,295,17909,1232,13437"), rec);
    // Pasted text and the result file have to give the same prize order, so that the code using a
    // record need not know where its prizes came from.
    EXPECT_EQ(rec.Prizes, filePrizes);
}

}  // namespace test_issuetext
