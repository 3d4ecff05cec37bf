// Recognition of pasted and downloaded text lines: the line formats first, then the
// pretreatment step, the comment, tab, bar and bare layouts, and the web-site word layouts.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "formats/MediaTextParser.h"
#include "platform/vb/VbError.h"

namespace test_mediaparse_text {

using namespace formats;
using model::cQuarnelby;

namespace {

const QString kItems = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");
// The ninth group is #. The tabbed and range formats of the line parser do not take that sign, so
// these items carry a line past it to the later steps.
const QString kHashItems = QStringLiteral("3-31-310-3-31-3-10-3-#-3-3-30-0-1");
// What Combo() gives for kHashItems: the # comes back as ?, the sign for a group without a pick.
const QString kHashCombo = QStringLiteral("3-31-310-3-31-3-10-3-?-3-3-30-0-1");

// A stand-in for the script: runs a function on the record.
class FakePretreatment : public MediaPretreatment {
public:
    explicit FakePretreatment(std::function<bool(cQuarnelby&)> fn) : fn_(std::move(fn)) {}
    // Counts the call and keeps the source before running the function, so both are known even
    // when the function throws or rewrites the record. Its result or exception goes straight back
    // to the parser.
    bool Pretreat(const std::shared_ptr<cQuarnelby>& media) override {
        ++calls;
        seen = media->Source();
        return fn_(*media);
    }
    int calls = 0;
    QString seen;

private:
    std::function<bool(cQuarnelby&)> fn_;
};

// The pretreatment outlives a single parse, so it is cleared before each test and again after it.
// A fake left installed would be run on the lines of later tests.
class MediaTextTest : public ::testing::Test {
protected:
    void SetUp() override { SetMediaPretreatment(nullptr); }
    void TearDown() override { SetMediaPretreatment(nullptr); }
};

// A line that the line parser reads ends there: the script is not called and ScriptMedia still
// points to the same record, although a pretreatment is installed. The range format ignores what
// follows its second number, so the CR LF does not prevent the match.
TEST_F(MediaTextTest, LineFormatsStopAtTheLineParser) {
    auto fake = std::make_shared<FakePretreatment>([](cQuarnelby&) { return true; });
    SetMediaPretreatment(fake);
    const auto before = ScriptMedia;
    const QString line = kItems + QStringLiteral(",4,9\r\n");
    const cQuarnelby m = ParseMediaText(line);
    EXPECT_EQ(m.Name(), QStringLiteral("Kelvara过滤条件"));
    EXPECT_EQ(m.Source(), line);  // CR LF kept
    EXPECT_EQ(ScriptMedia, before);
    EXPECT_EQ(fake->calls, 0);
}

// One line and the record expected from it. Hit ranges are not part of it, so a row says nothing
// about them.
struct TextCase {
    const char* what;
    QString line;
    QString name;
    QString author;
    QString combo;  // "" for no items
};

class MediaTextLayouts : public ::testing::TestWithParam<TextCase> {
protected:
    void SetUp() override { SetMediaPretreatment(nullptr); }
};

TEST_P(MediaTextLayouts, NameAuthorItems) {
    const TextCase& c = GetParam();
    const cQuarnelby m = ParseMediaText(c.line);
    EXPECT_EQ(m.Name(), c.name) << c.what;
    EXPECT_EQ(m.Author(), c.author) << c.what;
    EXPECT_EQ(m.Combo(), c.combo) << c.what;
    if (c.combo.isEmpty()) EXPECT_EQ(m.Amount(), -1) << c.what;
}

// A row of n blank-separated words, "x" except where given.
QString words(int n, const std::map<int, QString>& at) {
    // Word numbers count from 0. The loop looks up 0 to n - 1, so an entry at n or above is left
    // out without notice.
    QStringList w;
    for (int i = 0; i < n; ++i) {
        const auto it = at.find(i);
        w << (it == at.end() ? QStringLiteral("x") : it->second);
    }
    return w.join(u' ');
}

// 14 words of picks starting at word `from`.
std::map<int, QString> picksAt(int from, std::map<int, QString> more = {}, const char* picks = nullptr) {
    // Without picks the words come from kItems. A given text must split into at least 14 parts,
    // because the loop reads p[0] to p[13].
    const QStringList p = picks ? QString::fromUtf8(picks).split(u'-') : kItems.split(u'-');
    // Overwrites the entries from to from + 13, so the caller's own words must lie outside them.
    // With from = 2 the picks take words 2 to 15, which leaves 0, 1 and 16 upwards for an author
    // or a time.
    for (int i = 0; i < 14; ++i) more[from + i] = p[i];
    return more;
}

// One pick in each group makes 14 + 13 = 27 characters, against 33 for kItems. The five-word rows
// show the effect: the two lengths give different media names.
const QString kSingles = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");

// The line parser must refuse each of these lines first, or the later layouts would not be
// reached; hence the # items in tab rows and the blank after bare comma items. In words(16,
// picksAt(1, ...)) with 老王 as word 0, the author is word 0, the picks are words 1 to 14 and word
// 15 is a filler x. Page headings with the word count of a data row must give 未知, 佚名 and no items,
// while an author such as 发起人 is kept and just the items are left out.
INSTANTIATE_TEST_SUITE_P(
    MediaText, MediaTextLayouts,
    ::testing::Values(
        // comment layouts
        TextCase{"comment name TAB author", kItems + QStringLiteral(" //体育时报\t某人"),
                 QStringLiteral("体育时报"), QStringLiteral("某人"), kItems},
        TextCase{"comment of one field", kItems + QStringLiteral(" //某人"),
                 QStringLiteral("Kelvara2004媒体"), QStringLiteral("某人"), kItems},
        TextCase{"only a comment", QStringLiteral("//某人"), QString(), QString(), QString()},
        // tab rows the line parser leaves ("#" in the items)
        TextCase{"name TAB author TAB # items", QStringLiteral("体育时报\t老王\t") + kHashItems,
                 QStringLiteral("体育时报"), QStringLiteral("老王"), kHashCombo},
        TextCase{"five fields, # items", QStringLiteral("1\t体育时报\t老王\t96\t") + kHashItems,
                 QStringLiteral("体育时报"), QStringLiteral("老王"), kHashCombo},
        TextCase{"sixteen fields", QStringLiteral("老王\t备注\t") + kHashItems.split(u'-').join(u'\t'),
                 QStringLiteral("定制格式"), QStringLiteral("老王"), kHashCombo},
        // comma and bar lines
        TextCase{"comma range with #", kHashItems + QStringLiteral(",4,9"), QStringLiteral("Kelvara过滤条件"),
                 QStringLiteral("佚名"), kHashCombo},
        TextCase{"bare comma items and a blank", QStringLiteral("3,31,310,3,31,3,10,3,0,3,3,30,0,1 "),
                 QStringLiteral("定制格式"), QStringLiteral("佚名"), kItems},
        TextCase{"super media without ranges", QStringLiteral("Y|作者|3(31)(310)3(31)3(10)3033(30)01"),
                 QStringLiteral("大赢家超级媒体"), QStringLiteral("作者"), kItems},
        // word layouts
        TextCase{"one word of 14 characters", QStringLiteral("310310310310-3"), QStringLiteral("未知"),
                 QStringLiteral("佚名"), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-?-3")},
        TextCase{"one word of another length", QStringLiteral("3/1/0/3/1/0/3/1/0/3/1/0/3/1"),
                 QStringLiteral("未知"), QStringLiteral("佚名"), QString()},
        TextCase{"five words, 27 characters", QStringLiteral("1 老王 ") + kSingles + QStringLiteral(" 2 3"),
                 QStringLiteral("500wan2元比拼"), QStringLiteral("老王"), kSingles},
        TextCase{"five words, other length", QStringLiteral("1  老王  ") + kItems + QStringLiteral(" 2 3"),
                 QStringLiteral("未知媒体"), QStringLiteral("老王"), kItems},
        TextCase{"seven words", QStringLiteral("老王 ") + kSingles + QStringLiteral(" a b c d e"),
                 QStringLiteral("媒体推介"), QStringLiteral("老王"), kSingles},
        TextCase{"eight words", QStringLiteral("1 老王 x ") + kSingles + QStringLiteral(" a b c d"),
                 QStringLiteral("500wan合买复式"), QStringLiteral("老王"), kSingles},
        TextCase{"eight words, 新浪首页",
                 QStringLiteral("1 新浪首页 x ") + kSingles + QStringLiteral(" a b c d"),
                 QStringLiteral("未知"), QStringLiteral("佚名"), QString()},
        TextCase{"15 words", words(15, picksAt(1, {{0, QStringLiteral("老王")}})),
                 QStringLiteral("Brisomar推介汇总"), QStringLiteral("老王"), kItems},
        TextCase{"15 words, 期胜负彩", words(15, picksAt(1, {{0, QStringLiteral("第26050期胜负彩")}})),
                 QStringLiteral("未知"), QStringLiteral("佚名"), QString()},
        TextCase{"16 words, commas", words(16, picksAt(1, {{0, QStringLiteral("老王")}})).replace(u' ', u','),
                 QStringLiteral("新浪媒体擂台"), QStringLiteral("老王"), kItems},
        TextCase{"16 words, 期开奖结果", words(16, picksAt(1, {{0, QStringLiteral("26050期开奖结果")}})),
                 QStringLiteral("未知"), QStringLiteral("佚名"), QString()},
        TextCase{"18 words, no colon", words(18, picksAt(2, {{0, QStringLiteral("老王")}})),
                 QStringLiteral("搜狐合买复式"), QStringLiteral("老王"), kItems},
        TextCase{"18 words, colon, rank",
                 words(18, picksAt(2, {{0, QStringLiteral("12")},
                                       {1, QStringLiteral("老王")},
                                       {17, QStringLiteral("12:30")}})),
                 QStringLiteral("500wan2048比拼"), QStringLiteral("老王"), kItems},
        TextCase{"18 words, colon, no rank",
                 words(18, picksAt(2, {{0, QStringLiteral("老王")}, {17, QStringLiteral("12:30")}})),
                 QStringLiteral("实战彩票网擂台"), QStringLiteral("老王"), kItems},
        TextCase{"19 words, number",
                 words(19, picksAt(3, {{1, QStringLiteral("5")}, {2, QStringLiteral("老王")}})),
                 QStringLiteral("球探网合买复式"), QStringLiteral("老王"), kItems},
        TextCase{"19 words, 元比拼",
                 words(19, picksAt(2, {{0, QStringLiteral("老王")}, {1, QStringLiteral("2元比拼")}})),
                 QStringLiteral("500wan擂台之2元比拼"), QStringLiteral("老王"), kItems},
        TextCase{"19 words, colon",
                 words(19, picksAt(3, {{1, QStringLiteral("老")},
                                       {2, QStringLiteral("王")},
                                       {18, QStringLiteral("9:00")}})),
                 QStringLiteral("500wan2048比拼"), QStringLiteral("老王"), kItems},
        TextCase{"19 words, otherwise", words(19, picksAt(2, {{1, QStringLiteral("老王")}})),
                 QStringLiteral("媒体推介"), QStringLiteral("老王"), kItems},
        TextCase{"20 words, number",
                 words(20, picksAt(2, {{0, QStringLiteral("3")}, {1, QStringLiteral("老王")}})),
                 QStringLiteral("媒体推介"), QStringLiteral("老王"), kItems},
        TextCase{"20 words", words(20, picksAt(1, {{0, QStringLiteral("老王")}})),
                 QStringLiteral("中国体彩网媒体擂台"), QStringLiteral("老王"), kItems},
        TextCase{"20 words, 按本月积分排序", words(20, picksAt(1, {{0, QStringLiteral("按本月积分排序")}})),
                 QStringLiteral("未知"), QStringLiteral("佚名"), QString()},
        TextCase{"21 words",
                 words(21, picksAt(2, {{1, QStringLiteral("老王")}}, "3-1-0-3-1-0-3-1-0-3-1-0-3-1")),
                 QStringLiteral("500wan2元比拼"), QStringLiteral("老王"), kSingles},
        TextCase{"24 words", words(24, picksAt(2, {{1, QStringLiteral("老王")}})),
                 QStringLiteral("新浪媒体擂台"), QStringLiteral("老王"), kItems},
        TextCase{"28 words", words(28, picksAt(6, {{2, QStringLiteral("老王(保)")}})),
                 QStringLiteral("500wan合买复式"), QStringLiteral("老王"), kItems},
        TextCase{"28 words, any 9",
                 words(28, picksAt(6, {{2, QStringLiteral("老王")}}, "3-1-0-3-1-0-3-1-0-*-*-*-*-*")),
                 QStringLiteral("500wan任9场合买复式"), QStringLiteral("老王"),
                 QStringLiteral("3-1-0-3-1-0-3-1-0-?-?-?-?-?")},
        TextCase{"28 words, 新浪首页", words(28, picksAt(6, {{2, QStringLiteral("新浪首页")}})),
                 QStringLiteral("未知"), QStringLiteral("佚名"), QString()},
        TextCase{"other word count", words(10, {}), QStringLiteral("未知"), QStringLiteral("佚名"),
                 QString()},
        // header words as author
        TextCase{"发起人", words(16, picksAt(1, {{0, QStringLiteral("发起人")}})),
                 QStringLiteral("新浪媒体擂台"), QStringLiteral("发起人"), QString()},
        TextCase{"发起人 with full-width blanks", words(16, picksAt(1, {{0, QStringLiteral("发　起　人")}})),
                 QStringLiteral("新浪媒体擂台"), QStringLiteral("发　起　人"), QString()},
        TextCase{"的比例", words(16, picksAt(1, {{0, QStringLiteral("选3的比例")}})),
                 QStringLiteral("新浪媒体擂台"), QStringLiteral("选3的比例"), QString()}));

// The line break is removed but the blanks stay, in the returned record and in ScriptMedia alike.
// The name is empty here, whereas ten words that fit no layout get the name 未知.
TEST_F(MediaTextTest, UnreadLineKeepsItsCleanSource) {
    const cQuarnelby m = ParseMediaText(QStringLiteral("   \r\n"));
    EXPECT_EQ(m.Amount(), -1);
    EXPECT_TRUE(m.Name().isEmpty());
    EXPECT_EQ(m.Source(), QStringLiteral("   "));
    EXPECT_EQ(ScriptMedia->Source(), QStringLiteral("   "));
}

// Two lines go through one script. The first gets items from it, so the script's record is the
// result; the second gets none and goes on to the tab layout. Returning true therefore does not
// claim that the line was read.
TEST_F(MediaTextTest, PretreatmentBuildsTheMediaAndSkipsTheLayouts) {
    auto fake = std::make_shared<FakePretreatment>([](cQuarnelby& m) {
        if (m.Source().startsWith(QStringLiteral("推荐")))
            m.Init(QStringLiteral("脚本"), QStringLiteral("作者"), kItems);
        // Runs for both lines and after Init, so the check for 3 below shows that a value set on
        // top of the script's own Init reaches the caller.
        m.setMin1(3);
        return true;
    });
    SetMediaPretreatment(fake);
    const cQuarnelby m = ParseMediaText(QStringLiteral("推荐 随便写的\r\n"));
    EXPECT_EQ(fake->seen, QStringLiteral("推荐 随便写的"));
    EXPECT_EQ(m.Name(), QStringLiteral("脚本"));
    EXPECT_EQ(m.Combo(), kItems);
    EXPECT_EQ(m.Min1(), 3);
    // a line the script leaves without items goes on to the layouts (the script's other
    // changes stay on the record until a layout's Init)
    const cQuarnelby other = ParseMediaText(QStringLiteral("体育时报\t老王\t") + kHashItems);
    // The script also ran for the second line, which a built-in layout then read.
    EXPECT_EQ(fake->calls, 2);
    EXPECT_EQ(other.Name(), QStringLiteral("体育时报"));
}

// A pretreatment that fails on a line (returns false, or throws) ends that line's recognition
// with the record Init makes from nothing; what it set before failing does not survive, and
// the built-in layouts are not tried, also for a line they would read.
TEST_F(MediaTextTest, FailedScriptEndsTheLineUnread) {
    // Two ways to fail, a returned false and a thrown error, which must lead to the same record.
    // The second lambda needs its written bool type, since it has no return statement to deduce it
    // from.
    const std::function<bool(cQuarnelby&)> fails[] = {
        [](cQuarnelby& m) {
            // Fills in a complete record, items included, before failing. The name 未知 expected
            // below shows that nothing of it is kept.
            m.Init(QStringLiteral("半途"), QStringLiteral("半途"), kSingles);  // set before failing
            return false;
        },
        [](cQuarnelby&) -> bool { vb::raise(5); },
    };
    for (const auto& fail : fails) {
        SetMediaPretreatment(std::make_shared<FakePretreatment>(fail));
        // The tab layout would read the first line, so an amount of -1 shows that the layouts were
        // not tried. The second line, a bare comment, gives an empty name without a script, as in
        // the table above, so 未知 comes from the failure.
        for (const QString& line :
             {QStringLiteral("体育时报\t老王\t") + kHashItems, QStringLiteral("//只有注释")}) {
            SCOPED_TRACE(line.toStdString());
            const cQuarnelby m = ParseMediaText(line);
            EXPECT_EQ(m.Name(), QStringLiteral("未知"));
            EXPECT_EQ(m.Author(), QStringLiteral("佚名"));
            EXPECT_EQ(m.Amount(), -1);
            // The source is now name, author and items joined by TABs. The items are empty, so it
            // ends in a TAB, and the pasted line is no longer in it.
            EXPECT_EQ(m.Source(), QStringLiteral("未知\t佚名\t"));
        }
    }
}

// Calls single recognition steps directly. Each returns false for text that is not in its layout
// and otherwise fills the MediaFields passed in.
TEST(MediaTextSteps, ItemsTextAndSteps) {
    EXPECT_TRUE(IsItemsText(kItems));
    // What counts is the number of parts, 14 around 13 dashes, and not what they hold.
    EXPECT_TRUE(IsItemsText(QStringLiteral("-------------")));  // 14 empty parts
    EXPECT_FALSE(IsItemsText(QString()));
    EXPECT_FALSE(IsItemsText(kItems + QStringLiteral(" ")));
    EXPECT_FALSE(IsItemsText(kItems + QStringLiteral("-3")));
    MediaFields f;
    EXPECT_FALSE(ParseDelimitedMedia(QString(), f));
    // Five and sixteen fields are layouts in the table above; seven fields are none.
    EXPECT_FALSE(ParseDelimitedMedia(QStringLiteral("a\tb\tc\td\te\tf\tg"), f));  // 7 fields
    // Four fields: blanks around the first three are trimmed and the fourth is ignored. It is an
    // ASSERT because the checks on f below mean nothing after a refusal.
    ASSERT_TRUE(ParseDelimitedMedia(QStringLiteral(" 名 \t 人 \t ") + kItems + QStringLiteral(" \tx"), f));
    EXPECT_EQ(f.name, QStringLiteral("名"));
    EXPECT_EQ(f.author, QStringLiteral("人"));
    EXPECT_EQ(f.items, kItems);
    // Valid items alone are not enough: with an empty comment this step refuses.
    EXPECT_FALSE(ParseCommentedItems(kItems, QString(), f));
    EXPECT_FALSE(ParseTabbedItems(QStringLiteral("a\tb"), f));
}

}  // namespace

}  // namespace test_mediaparse_text
