// The plan writers of the Tromsel and Scenery windows: byte-exact super-media files,
// comparison plans, average-hit plans and batch comparison plans, the average range reader,
// and writes that fail.
#include <gtest/gtest.h>

#include "groups/AveRange.h"
#include "groups/PlanFiles.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/tromsel/TromselWriters.h"
#include "tools/tromsel/scenery/SceneryWriters.h"
#include "tools_tromsel/TromselTestMedia.h"

namespace test_tromsel_writers {

using namespace tromsel;
using testing_support::fileBytes;
using testing_support::fixture;

namespace {

// Three media: 甲 3-31-310-3..., 乙 1-0-1-3..., 丙 0-...-0-31, with their source lines.
struct ThreeMedia : tromsel_test_media::WorkingSetFixture {
    ThreeMedia() {
        // The digits add up 1 for a 3, 2 for a 1 and 4 for a 0, so 1, 3 and 7 read as 3, 31 and
        // 310.
        add("13711111111111", QStringLiteral("甲"));
        add("24211111111111", QStringLiteral("乙"));
        add("44444444444443", QStringLiteral("丙"));
        // The source lines differ in shape on purpose of the checks below: tab-separated,
        // bar-separated and bare picks. Items count from 1.
        ws.Item(1).setSource(QStringLiteral("东陆晨报\t甲\t3-31-310-3-3-3-3-3-3-3-3-3-3-3"));
        ws.Item(2).setSource(QStringLiteral("星湖体育|乙|1-0-1-3-3-3-3-3-3-3-3-3-3-3"));
        ws.Item(3).setSource(QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-31"));
    }
};

QString out(const QString& name) { return testing_support::programFolder() + QStringLiteral("w_") + name; }

// The expectation matters to the average-hit plans; the other tests pass 0.
formats::MediaSummaryD summary(const model::cQuarnelby& m, float expect) {
    formats::MediaSummaryD s;
    s.Author = m.Author();
    s.Text = m.GetString(1);
    s.Combination = m.Combo();
    s.Expectation = expect;
    return s;
}

}  // namespace

TEST(TromselWriters, SuperMediaFiles) {
    ThreeMedia f;
    const TromselCandidates all{1, 2, 3};
    ZsmParams p;  // the design values: on, 8-10, 7-10, E|0-33, S|0-14
    groups::PlanWrite w = WriteTromselZsm(f.ws, all, out("a.zsm"), false, p);
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(fileBytes(out("a.zsm")), fileBytes(fixture(QStringLiteral("tromsel/super.zsm"))));

    // Plain mode: the head lines, then the source lines.
    w = WriteTromselZsm(f.ws, all, out("plain.zsm"), true, p);
    // The heads are plain ASCII, so they can be joined to the fixture's bytes without conversion.
    EXPECT_EQ(fileBytes(out("plain.zsm")),
              QByteArray("E|0-33\r\nS|0-14\r\n") + fileBytes(fixture(QStringLiteral("tromsel/source.zsm"))));

    // An empty second range turns the super lines off: source lines only, no heads.
    p.para[1] = QStringLiteral("  ");
    // A range of blanks counts as empty. The count stays 3, so it does not tell which kind of line
    // was written.
    w = WriteTromselZsm(f.ws, all, out("b.zsm"), false, p);
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(fileBytes(out("b.zsm")), fileBytes(fixture(QStringLiteral("tromsel/source.zsm"))));

    // Nothing to write: no file.
    w = WriteTromselZsm(f.ws, {}, out("none.zsm"), false, ZsmParams());
    EXPECT_EQ(w.count, 0);
    EXPECT_FALSE(w.written);
    EXPECT_FALSE(QFile::exists(out("none.zsm")));

    // The Scenery writer makes the same file from summaries.
    std::vector<formats::MediaSummaryD> s;
    for (int i = 1; i <= 3; ++i) s.push_back(summary(f.ws.Item(i), 0));
    // The two ranges that ZsmParams holds apart arrive here as one text, joined by a bar.
    w = scenery::WriteSceneryZsm(s, out("s.zsm"), QStringLiteral("8-10|7-10"), QStringLiteral("E|0-33"),
                                 QStringLiteral("S|0-14"));
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(fileBytes(out("s.zsm")), fileBytes(fixture(QStringLiteral("tromsel/super.zsm"))));
}

TEST(TromselWriters, ComparisonPlans) {
    ThreeMedia f;
    const QString tol = QStringLiteral("-2~2|-4~4");
    groups::PlanWrite w =
        WriteTromselZcp(f.ws, {1, 2, 3}, tol, QStringLiteral("0-22"), QStringLiteral("0-10"), out("a.zcp"));
    // Three media make three pairs: 1-2, 1-3 and 2-3.
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(fileBytes(out("a.zcp")), fileBytes(fixture(QStringLiteral("tromsel/three.zcp"))));

    // Both ranges may be empty; the plan is still written, in a form with its own fixture.
    w = WriteTromselZcp(f.ws, {1, 2, 3}, tol, QString(), QString(), out("b.zcp"));
    EXPECT_EQ(fileBytes(out("b.zcp")), fileBytes(fixture(QStringLiteral("tromsel/noranges.zcp"))));

    w = WriteTromselZcp(f.ws, {1}, tol, QStringLiteral("0-22"), QStringLiteral("0-10"), out("c.zcp"));
    EXPECT_EQ(w.count, 0);
    // One medium has no partner, so the count is 0, yet a file is written. The super-media writer
    // leaves no file for an empty list, so a count of 0 alone does not say whether a file exists.
    EXPECT_TRUE(w.written);
    EXPECT_EQ(fileBytes(out("c.zcp")), fileBytes(fixture(QStringLiteral("tromsel/one.zcp"))));

    std::vector<formats::MediaSummaryD> s;
    for (int i = 1; i <= 3; ++i) s.push_back(summary(f.ws.Item(i), 0));
    w = scenery::WriteSceneryZcp(s, tol, QStringLiteral("0-22"), QStringLiteral("0-10"), out("s.zcp"));
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(fileBytes(out("s.zcp")), fileBytes(fixture(QStringLiteral("tromsel/three.zcp"))));
}

TEST(TromselWriters, AverageRangeReader) {
    struct Case {
        const char* text;
        bool box;
        groups::AveRange want;
    };
    // The expected values are the two ends, the offset flag and whether the text was usable. The
    // ends keep their typed order, as 11,8 shows. With the box off, the text holding both a minus
    // and a plus is still an offset, while those with plus signs alone are not. 1e39 is beyond the
    // range of a float.
    const Case cases[] = {
        {"-2.11,+3.11", false, {-2.11f, 3.11f, true, true}},
        {"-2.11,+3.11", true, {-2.11f, 3.11f, true, true}},
        {"8,11", false, {8, 11, false, true}},
        {"8,11", true, {8, 11, true, true}},
        {" 11 , 8 ", false, {11, 8, false, true}},
        {"+5", false, {5, 5, false, true}},
        {"8+,11+", false, {8, 11, false, true}},
        {"a,b", false, {0, 0, false, false}},
        {"1,2,3", false, {0, 0, false, false}},
        {"", true, {0, 0, false, false}},
        {"1e39,2", false, {0, 0, false, false}},
        {"&H10", false, {0, 0, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groups::ParseAveRange(QString::fromLatin1(c.text), c.box), c.want) << c.text;
    // Unreadable text still takes the offset flag from the box, unlike the empty text in the table
    // above.
    EXPECT_TRUE(groups::ParseAveRange(QStringLiteral("abc"), true).offset);
}

TEST(TromselWriters, AverageHitPlans) {
    ThreeMedia f;
    // The last argument is the expectation that an offset range is added to.
    std::vector<formats::MediaSummaryD> s{summary(f.ws.Item(1), 7.5f), summary(f.ws.Item(2), 9.25f)};
    groups::PlanWrite w = scenery::WriteSceneryAveZcp(
        s, groups::ParseAveRange(QStringLiteral("-2.11,+3.11"), false), 2, out("a.zcp"));
    EXPECT_EQ(w.count, 2);
    EXPECT_EQ(fileBytes(out("a.zcp")), fileBytes(fixture(QStringLiteral("tromsel/ave.zcp"))));

    // The plan is compared as bytes, so the Chinese head has to be in GBK; the ASCII tail is the
    // same in both encodings.
    const QByteArray head = text::toGbk(QStringLiteral("[过滤]\r\n平均命中过滤="));
    s = {summary(f.ws.Item(1), 5.0f), summary(f.ws.Item(2), 6.5f)};
    scenery::WriteSceneryAveZcp(s, groups::ParseAveRange(QStringLiteral("8,11"), false), 2, out("b.zcp"));
    // Without the offset flag the range goes in as given: expectations of 5.0 and 6.5 do not move
    // it, and the 2 decimals asked for do not show. The picks follow the bell character.
    EXPECT_TRUE(fileBytes(out("b.zcp")).startsWith(head + "8~11;\a3(31)"));
    scenery::WriteSceneryAveZcp(s, groups::ParseAveRange(QStringLiteral("8,11"), true), 2, out("c.zcp"));
    // The first medium expects 5.0, so the low end is 5 + 8 = 13. The high end, 5 + 11 = 16, comes
    // out as 14, the number of matches.
    EXPECT_TRUE(fileBytes(out("c.zcp")).startsWith(head + "13.00~14.00;\a"));
    scenery::WriteSceneryAveZcp(s, groups::ParseAveRange(QStringLiteral("8,11"), true), 0, out("d.zcp"));
    // The same range with 0 decimals loses the fraction and the point.
    EXPECT_TRUE(fileBytes(out("d.zcp")).startsWith(head + "13~14;\a"));
}

TEST(TromselWriters, BatchComparePlan) {
    ThreeMedia f;
    // A fourth medium gives both sides of the batch two entries.
    f.add("11111111111111");
    const std::vector<formats::MediaSummaryD> a{summary(f.ws.Item(1), 0), summary(f.ws.Item(2), 0)};
    const std::vector<formats::MediaSummaryD> b{summary(f.ws.Item(3), 0), summary(f.ws.Item(4), 0)};
    groups::PlanWrite w = scenery::WriteSceneryCyf(a, b, QStringLiteral("-0.11,0.22"), out("a.cyf"));
    // Each medium of one side meets each of the other: 2 * 2 = 4.
    EXPECT_EQ(w.count, 4);
    EXPECT_EQ(fileBytes(out("a.cyf")), fileBytes(fixture(QStringLiteral("tromsel/batch.cyf"))));
    w = scenery::WriteSceneryCyf(a, {}, QStringLiteral("x"), out("b.cyf"));
    // With one side empty there is nothing to compare, so no file appears.
    EXPECT_EQ(w.count, 0);
    EXPECT_FALSE(QFile::exists(out("b.cyf")));
}

TEST(TromselWriters, FailedWritesKeepTheTargetAndCountNothing) {
    ThreeMedia f;
    const QString zsm = out("fail.zsm"), zcp = out("fail.zcp"), ave = out("fail_ave.zcp");
    groups::PlanWrite w;
    // The first callback writes a good one-medium file to the target; the second tries the larger
    // write and returns whether it worked.
    testing_support::expectFailedWritesKeepTarget(
        zsm, [&] { WriteTromselZsm(f.ws, {1}, zsm, false, ZsmParams()); },
        [&] {
            // The result goes to the outer w, so the check after the helper sees the last attempt.
            // A successful one would not leave a count of 0 for three media.
            w = WriteTromselZsm(f.ws, {1, 2, 3}, zsm, false, ZsmParams());
            return !w.failed();
        });
    EXPECT_EQ(w.count, 0);
    testing_support::expectFailedWritesKeepTarget(
        zcp, [] {},
        [&] {
            w = WriteTromselZcp(f.ws, {1, 2, 3}, QStringLiteral("x"), QString(), QString(), zcp);
            return !w.failed();
        });
    EXPECT_EQ(w.count, 0);
    testing_support::expectFailedWritesKeepTarget(
        ave, [] {},
        [&] {
            // This writer takes positions in the working set, where the Scenery one takes
            // summaries; a failed write must report 0 here too.
            w = WriteAveZcp(f.ws, {1, 2}, groups::ParseAveRange(QStringLiteral("8,11"), false), 2, ave);
            return !w.failed();
        });
    EXPECT_EQ(w.count, 0);
}

}  // namespace test_tromsel_writers
