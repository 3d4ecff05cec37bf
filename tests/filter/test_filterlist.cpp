// Condition lists: the list object, reading condition-list files with their directives and
// switched-off lines, and filtering, sorting and selecting a media group under its own issue.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "filter/FilterList.h"
#include "filter/cFilterList.h"
#include "formats/IssueRefresh.h"
#include "groups/cMediaGroupA.h"
#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"
#include "support/TestSupport.h"

namespace test_filterlist {

using filter::cFilterA;
using filter::cFilterList;
using model::cQuarnelby;

namespace {

const QString k14x3 = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");

QString fx(const QString& name) { return testing_support::fixture(QStringLiteral("filterlist/") + name); }

std::shared_ptr<cFilterA> condition(const QString& line) {
    auto f = std::make_shared<cFilterA>();
    f->setSource(line);
    return f;
}

cQuarnelby media(const QString& items, const QString& name = QStringLiteral("名")) {
    cQuarnelby q;
    q.Init(name, QStringLiteral("作者"), items);
    return q;
}

// Items with "31" on the first k matches and "3" elsewhere: bet count 2^k.
QString doubles(int k) {
    QStringList parts;
    for (int m = 0; m < 14; ++m) parts << (m < k ? QStringLiteral("31") : QStringLiteral("3"));
    return parts.join(u'-');
}

std::vector<QString> names(const groups::cMediaGroupA& g) {
    std::vector<QString> v;
    for (int32_t i = 1; i <= g.Count(); ++i) v.push_back(g.Name(i));
    return v;
}

}  // namespace

// ---- the list object ----

TEST(FilterListObjectTest, AddRemoveItemAndStorage) {
    cFilterList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.AllocationSize(), 1);
    auto a = condition(QStringLiteral("[胜]=1,2")), b = condition(QStringLiteral("[平]=1,2")),
         c = condition(QStringLiteral("[负]=1,2")), x = condition(QStringLiteral("[首]=1,2"));
    list.Add(a, -1);
    list.Add(b, -1);
    list.Add(c, -1);
    list.Add(x, 3);  // before the third
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(3), x);
    EXPECT_EQ(list.Item(4), c);
    for (const int32_t index : {0, -1, 5}) {
        list.Add(x, index);  // appends
        EXPECT_EQ(list.Item(list.Count()), x);
        list.Remove(list.Count());
    }
    for (const int32_t index : {5, 0, 9}) {
        list.Add(x, -1);
        list.Remove(index);  // removes the last
        EXPECT_EQ(list.Count(), 4);
        EXPECT_EQ(list.Item(4), c);
    }
    list.Remove(1);
    EXPECT_EQ(list.Item(1), b);
    EXPECT_EQ(list.Count(), 3);

    for (const int32_t index : {0, 4}) {
        try {
            list.Item(index);
            ADD_FAILURE() << index;
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number, 9);
        }
        EXPECT_THROW(list.setItem(index, a), vb::Error);
        EXPECT_FALSE(list.Exists(index));
    }
    EXPECT_TRUE(list.Exists(3));

    // Replacing gives back the old condition; the list holds references, not copies.
    const long before = c.use_count();
    list.setItem(3, a);
    EXPECT_EQ(c.use_count(), before - 1);
    EXPECT_EQ(list.Item(3).get(), a.get());

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_GT(list.Capacity(), 0);
    EXPECT_EQ(a.use_count(), 1);
    list.HeapMinimize();
    EXPECT_EQ(list.Capacity(), 0);
    list.Remove(1);  // an empty list stays empty
    EXPECT_EQ(list.Count(), 0);
    list.Add(a, -1);
    EXPECT_EQ(list.Capacity(), 1);
}

TEST(FilterListObjectTest, FilterStopsAtTheFirstFailureEvalGoesOn) {
    model::ResetIssueTable();
    mediascript::ScriptEngine().bind(media(k14x3));
    cFilterList list;
    cQuarnelby m = media(doubles(2));  // bet count 4, four "3" picks... every pick holds "3"

    // An empty list passes; Eval gives empty arrays.
    std::vector<script::Value> values{script::Value::lng(1)};
    std::vector<bool> verdicts{true};
    EXPECT_TRUE(list.Filter(m));
    EXPECT_TRUE(list.Eval(m, values, verdicts));
    EXPECT_TRUE(values.empty() && verdicts.empty());

    // The second condition raises for this media (4 \ 0): Filter never reaches it.
    const auto raising = condition(QStringLiteral("4 \\ (Amount - 4) > 0"));
    ASSERT_EQ(raising->FilterType(), 100);
    list.Add(condition(QStringLiteral("[注数]=1,2")), -1);
    list.Add(raising, -1);
    EXPECT_FALSE(list.Filter(m));
    EXPECT_THROW(list.Eval(m, values, verdicts), vb::Error);  // Eval evaluates both

    list.Remove(2);
    list.Add(condition(QStringLiteral("[胜]=14,14")), -1);
    list.Add(condition(QStringLiteral("[Amount * 10]=0,100")), -1);
    EXPECT_FALSE(list.Eval(m, values, verdicts));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(verdicts, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(values[0].toLong(), 4);
    EXPECT_EQ(values[1].toLong(), 14);
    EXPECT_EQ(values[2].toLong(), 40);

    // A script error reaches the caller of Filter.
    list.Clear();
    list.Add(raising, -1);
    try {
        list.Filter(m);
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 11);
    }
}

// ---- reading condition-list files ----

TEST(FilterListFileTest, Directives) {
    struct DirectiveCase {
        QString line;
        int32_t kind;
        QString sort;
        int32_t direct, from, size;
    };
    const std::vector<DirectiveCase> cases = {
        {"排序：[注数]", 1, "[注数]", 0, -5, -5},
        {"排序:[注数]\t降序", 1, "[注数]", 1, -5, -5},
        {"排序：[注数]\t1", 1, "[注数]", 1, -5, -5},
        {"排序：[注数]\t升序", 1, "[注数]", 0, -5, -5},
        {"排序：[注数]\tx\t降序", 1, "[注数]", 1, -5, -5},
        {"排序：降序", 1, "降序", 1, -5, -5},  // the whole text is also the direction word
        {"选取：1，100", 2, "-", -5, 1, 100},
        {"选取:3,4", 2, "-", -5, 3, 4},
        {"排序：", 0, "-", -5, -5, -5},
        {" 排序：[注数]", 0, "-", -5, -5, -5},
        {"选取：-1,4", 0, "-", -5, -5, -5},
        {"选取：1,2,3", 0, "-", -5, -5, -5},
        {"选取：1;2", 0, "-", -5, -5, -5},
        {"[胜]=1,2", 0, "-", -5, -5, -5},
    };
    for (const DirectiveCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QString sort = QStringLiteral("-");
        int32_t direct = -5, from = -5, size = -5;
        EXPECT_EQ(filter::ParseFilterDirective(c.line, sort, direct, from, size), c.kind);
        EXPECT_EQ(sort, c.sort);
        EXPECT_EQ(direct, c.direct);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(size, c.size);
    }
    QString sort;
    int32_t d = 0, f = 0, s = 0;
    EXPECT_THROW(filter::ParseFilterDirective(QStringLiteral("选取：99999999999,1"), sort, d, f, s),
                 vb::Error);
}

TEST(FilterListFileTest, ConditionsSwitchedOffLinesAndDirectives) {
    mediascript::ScriptEngine().bind(media(k14x3));
    const cFilterList list = filter::LoadFilterList(fx(QStringLiteral("conditions.txt")));
    std::vector<QString> sources;
    for (int32_t i = 1; i <= list.Count(); ++i) sources.push_back(list.Item(i)->Source());
    EXPECT_EQ(sources, (std::vector<QString>{"[胜][1-9]=3,5", "[平]=0,2", "[负]=0,2", "[名称]=abc",
                                             "Amount < 500", "[不知道]=1,2"}));
    EXPECT_EQ(list.SortExpesss(), QStringLiteral("[注数]"));
    EXPECT_EQ(list.Direct(), 1);
    EXPECT_EQ(list.SelectFrom(), 1);
    EXPECT_EQ(list.SelectSize(), 100);

    // Later directives win, wherever they stand; an unterminated last line is read.
    const cFilterList later = filter::LoadFilterList(fx(QStringLiteral("directives.txt")));
    EXPECT_EQ(later.SortExpesss(), QStringLiteral("[平]"));
    EXPECT_EQ(later.Direct(), 1);
    EXPECT_EQ(later.SelectFrom(), 5);
    EXPECT_EQ(later.SelectSize(), 6);
    ASSERT_EQ(later.Count(), 2);
    EXPECT_EQ(later.Item(2)->Style(), 2);

    // A failure while reading gives the list so far; missing and empty files an empty list.
    const cFilterList partial = filter::LoadFilterList(fx(QStringLiteral("overflow.txt")));
    EXPECT_EQ(partial.Count(), 1);
    EXPECT_EQ(partial.SelectSize(), 0);
    for (const QString& name : {QStringLiteral("empty.txt"), QStringLiteral("missing.txt")}) {
        const cFilterList none = filter::LoadFilterList(fx(name));
        EXPECT_EQ(none.Count(), 0);
        EXPECT_EQ(none.SortExpesss(), QString());
        EXPECT_EQ(none.Direct(), 0);
        EXPECT_EQ(none.SelectFrom(), 0);
        EXPECT_EQ(none.SelectSize(), 0);
    }
    EXPECT_EQ(filter::LoadFilterList(QString()).Count(), 0);
}

// ---- filtering a media group ----

namespace {

// The example issues 2026001 .. 2026004, with 2026001 (position 0) current.
class FilterGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(testing_support::copyExamples(tmp_.path()));
        app::SetStoreRoot(tmp_.path() + QStringLiteral("/Media/"));
        model::ResetIssueTable();
        model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
        ASSERT_EQ(model::IssuePosition(2026003), 2);
        ASSERT_TRUE(formats::EnsureIssueLoaded(0));
        ASSERT_TRUE(formats::SelectIssue(0));
        mediascript::ScriptEngine().bind(media(k14x3));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(QString());
    }

    // Ten media m0..m9 of issue 2026003 with the bet counts 2^k in a mixed order.
    static groups::cMediaGroupA tenMedia() {
        groups::cMediaGroupA g;
        const int ks[10] = {3, 7, 0, 9, 1, 5, 8, 2, 6, 4};
        for (int i = 0; i < 10; ++i) g.AddMedia(media(doubles(ks[i]), QStringLiteral("m%1").arg(i)));
        g.setIssue(2026003);
        g.setFilename(QStringLiteral("组.txt"));
        return g;
    }
    static std::vector<QString> run(const groups::cMediaGroupA& g, cFilterList& list, int32_t from,
                                    int32_t size, const QString& sort = QString(), int32_t direct = 0) {
        list.setSelectFrom(from);
        list.setSelectSize(size);
        list.setSortExpesss(sort);
        list.setDirect(direct);
        vb::Error error;
        const groups::cMediaGroupA r = filter::FilterMediaGroup(g, list, &error);
        EXPECT_EQ(error.number, 0);
        EXPECT_EQ(model::CurrentIssueIndex(), 0);
        return names(r);
    }

    QTemporaryDir tmp_;
};

std::vector<QString> namesOf(std::initializer_list<int> idx) {
    std::vector<QString> v;
    for (int i : idx) v.push_back(QStringLiteral("m%1").arg(i));
    return v;
}

}  // namespace

TEST_F(FilterGroupTest, SelectAndSort) {
    const groups::cMediaGroupA g = tenMedia();
    cFilterList list;
    // No conditions, no selection: every media in group order, with the group's issue and file.
    const groups::cMediaGroupA all = filter::FilterMediaGroup(g, list);
    EXPECT_EQ(names(all), namesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(all.Issue(), 2026003);
    EXPECT_EQ(all.Filename(), QStringLiteral("组.txt"));
    EXPECT_EQ(all.Amount(2), 128);
    EXPECT_EQ(g.Count(), 10);

    EXPECT_EQ(run(g, list, 0, 4), namesOf({3, 4, 5, 6}));  // centred run
    EXPECT_EQ(run(g, list, -3, 3), namesOf({3, 4, 5}));
    EXPECT_EQ(run(g, list, 8, 5), namesOf({7, 8, 9}));  // cut at the end
    EXPECT_EQ(run(g, list, 1, 2), namesOf({0, 1}));
    EXPECT_TRUE(run(g, list, 11, 2).empty());
    EXPECT_EQ(run(g, list, 0, 10).size(), 10u);
    EXPECT_EQ(run(g, list, 0, 12).size(), 10u);
    EXPECT_EQ(run(g, list, 5, 0).size(), 10u);

    // Sorted by the bet count (k = 3, 7, 0, 9, 1, 5, 8, 2, 6, 4), then selected.
    EXPECT_EQ(run(g, list, 0, 0, QStringLiteral("[注数]")), namesOf({2, 4, 7, 0, 9, 5, 8, 1, 6, 3}));
    EXPECT_EQ(run(g, list, 1, 3, QStringLiteral("[注数]"), 1), namesOf({3, 6, 1}));
    EXPECT_EQ(run(g, list, 0, 2, QStringLiteral("[Amount]=0,1"), -1), namesOf({5, 9}));
    // A value that is text, or a sort line that is no condition: no sorting.
    EXPECT_EQ(run(g, list, 1, 3, QStringLiteral("[名称]=m"), 1), namesOf({0, 1, 2}));
    EXPECT_EQ(run(g, list, 1, 3, QStringLiteral("[保留]"), 1), namesOf({0, 1, 2}));
    EXPECT_EQ(run(g, list, 1, 3, QStringLiteral("[Amount > 1]"), 1), namesOf({0, 1, 2}));

    // Conditions keep group order; then sort and select.
    list.Add(condition(QStringLiteral("[注数]=1,16")), -1);
    EXPECT_EQ(run(g, list, 0, 0), namesOf({0, 2, 4, 7, 9}));
    EXPECT_EQ(run(g, list, 2, 2, QStringLiteral("[注数]"), 1), namesOf({0, 7}));
    list.Add(condition(QStringLiteral("{滤除}[名称]=m[02]")), -1);
    EXPECT_EQ(run(g, list, 0, 0), namesOf({4, 7, 9}));
}

TEST_F(FilterGroupTest, EvaluatedUnderTheGroupsIssue) {
    // A media that holds the first choice of every match of 2026003 but not of 2026001.
    const model::IssueRecord& r3 = model::IssueTable()[2];
    ASSERT_EQ(r3.Issue, 0);  // never loaded yet: the filter loads it
    ASSERT_TRUE(formats::EnsureIssueLoaded(2));
    QStringList picks;
    for (int m = 0; m < 14; ++m) picks << QStringLiteral("310").mid(r3.OddsChoices(0, m), 1);
    const cQuarnelby firsts = media(picks.join(u'-'), QStringLiteral("first"));
    const auto cond = condition(QStringLiteral("[首]=14,14"));
    script::Value v;
    ASSERT_FALSE(cond->Filter(firsts, v)) << "the example issues should differ";

    model::ResetIssueTable();
    model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
    ASSERT_TRUE(formats::SelectIssue(0));

    groups::cMediaGroupA g;
    g.AddMedia(media(k14x3, QStringLiteral("threes")));
    g.AddMedia(firsts);
    g.setIssue(2026003);
    cFilterList list;
    list.Add(cond, -1);
    vb::Error error;
    const groups::cMediaGroupA r = filter::FilterMediaGroup(g, list, &error);
    EXPECT_EQ(error.number, 0);
    EXPECT_EQ(names(r), (std::vector<QString>{"first"}));
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_EQ(model::IssueTable()[2].Issue, 2026003);  // the record stays loaded

    // An issue that is not listed leaves the current issue: 2026001 rejects the media.
    g.setIssue(2030001);
    EXPECT_EQ(filter::FilterMediaGroup(g, list).Count(), 0);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
}

// Whether the list sorts is decided by the sort condition's value for the first media under
// the issue that is current when the filter is called; the keys are made under the group's.
TEST_F(FilterGroupTest, TheSortConditionIsTriedUnderTheCallersIssue) {
    ASSERT_TRUE(formats::EnsureIssueLoaded(2));
    const model::IssueRecord& r3 = model::IssueTable()[2];
    QStringList picks;
    for (int m = 0; m < 14; ++m) picks << QStringLiteral("310").mid(r3.OddsChoices(0, m), 1);
    groups::cMediaGroupA g;
    g.AddMedia(media(picks.join(u'-'), QStringLiteral("first")));
    g.AddMedia(media(doubles(3), QStringLiteral("big")));
    g.setIssue(2026003);
    ASSERT_TRUE(formats::SelectIssue(0));
    cFilterList list;
    // A number for "first" only under 2026003 (all its matches are first choices there), a
    // number for every other media: under 2026001 the first media's value is a text.
    const QString byIssue = QStringLiteral("Array(\"x\", Amount)(Abs(sla = 14 Or Name <> \"first\"))");
    ASSERT_GE(condition(byIssue)->FilterType(), 1);
    EXPECT_EQ(run(g, list, 0, 0, byIssue, 1), (std::vector<QString>{"first", "big"}));
    EXPECT_EQ(run(g, list, 0, 0, QStringLiteral("[Amount]"), 1), (std::vector<QString>{"big", "first"}));
    // Called with 2026003 current, the same condition sorts.
    ASSERT_TRUE(formats::SelectIssue(2));
    list.setSortExpesss(byIssue);
    list.setDirect(1);
    EXPECT_EQ(names(filter::FilterMediaGroup(g, list)), (std::vector<QString>{"big", "first"}));
    ASSERT_TRUE(formats::SelectIssue(0));
}

TEST_F(FilterGroupTest, NothingPassesAndErrorsRestoreTheIssue) {
    const groups::cMediaGroupA g = tenMedia();
    cFilterList list;
    list.Add(condition(QStringLiteral("[注数]=1000,2000")), -1);
    const groups::cMediaGroupA none = filter::FilterMediaGroup(g, list);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Issue(), 0);
    EXPECT_TRUE(none.Filename().isEmpty());
    EXPECT_EQ(model::CurrentIssueIndex(), 0);

    // A script error ends the run: empty result, the error handed back, the issue restored.
    list.Clear();
    list.Add(condition(QStringLiteral("[注数]=1,1000")), -1);
    const auto raising = condition(QStringLiteral("64 \\ (Amount - 64) > 0"));
    ASSERT_EQ(raising->FilterType(), 100);
    list.Add(raising, -1);
    vb::Error error;
    const groups::cMediaGroupA r = filter::FilterMediaGroup(g, list, &error);
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(error.number, 11);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_NO_THROW(filter::FilterMediaGroup(g, list));

    // A record that holds no masks cannot become a media: error 9, handed back the same way.
    groups::cMediaGroupA broken = tenMedia();
    broken.AddMedia(cQuarnelby());
    list.Clear();
    EXPECT_EQ(filter::FilterMediaGroup(broken, list, &error).Count(), 0);
    EXPECT_EQ(error.number, 9);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);

    // An empty group gives an empty result at once.
    EXPECT_EQ(filter::FilterMediaGroup(groups::cMediaGroupA(), list).Count(), 0);
}

}  // namespace test_filterlist
