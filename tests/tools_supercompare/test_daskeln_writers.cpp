// The super comparison writers byte for byte, their failures, and the option parsers the
// run reads its ranges with.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DaskelnTestMedia.h"
#include "groups/AveRange.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/supercompare/pipeline/DaskelnWriters.h"
#include "util/RangeTexts.h"

using namespace daskeln;

namespace test_daskeln_writers {

QString out(const QString& name) { return testing_support::programFolder() + QStringLiteral("dw_") + name; }

formats::MediaSummaryD media(const QString& author, const QString& text, float expect = 0) {
    formats::MediaSummaryD m;
    m.Author = author;
    m.Text = text;
    m.Expectation = expect;
    return m;
}

// Decodes the raw bytes instead of reading by lines, so CRLF and byte 7 stay in the text being
// compared.
QString gbk(const QString& path) { return text::fromGbk(testing_support::fileBytes(path)); }

// Ends an item: a semicolon followed by byte 7.
const QString T = QStringLiteral(";\a");
// Begins with the line end that closes the item line, so expected texts append it straight after
// the last item.
const QString kTail = QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");

// All media share one text and differ by author alone. The pair tests thus also show that equal
// texts are still paired.
MediaSet named(int n, const QString& prefix) {
    MediaSet s;
    for (int i = 1; i <= n; ++i)
        s.push_back(media(prefix + QString::number(i), QStringLiteral("31031031031031")));
    return s;
}

}  // namespace test_daskeln_writers

using namespace test_daskeln_writers;

TEST(DaskelnWriters, ZsmLines) {
    const MediaSet s = {media("甲", "3(31)(310)31031031031"), media("乙", "10310310310310")};
    const QString p = out("a.zsm");
    // The last two arguments become heading lines, and both ranges are repeated in each media row.
    // The bracketed text of the first media must come through exactly as given.
    auto w = WriteZsmFile(s, p, "8-10", "7-10", "E|0-33", "S|0-14");
    EXPECT_EQ(w.count, 2);
    EXPECT_EQ(gbk(p), QStringLiteral("E|0-33\r\nS|0-14\r\nY|甲|3(31)(310)31031031031|8-10|7-10|保留\r\n"
                                     "Y|乙|10310310310310|8-10|7-10|保留\r\n"));
    // Writing to the same path replaces the earlier content. An empty heading gives no line at
    // all, while an empty range keeps its field, seen as two bars in a row.
    w = WriteZsmFile(s, p, "", "7-10", "", "");
    EXPECT_EQ(gbk(p),
              QStringLiteral("Y|甲|3(31)(310)31031031031||7-10|保留\r\nY|乙|10310310310310||7-10|保留\r\n"));
    const QString none = out("none.zsm");
    // An empty set is reported as a count of 0 and creates no file.
    EXPECT_EQ(WriteZsmFile({}, none, "8-10", "7-10", "", "").count, 0);
    EXPECT_FALSE(QFile::exists(none));
}

TEST(DaskelnWriters, PairPlanPrefixes) {
    const QString p = out("pair.zcp");
    // One media: the five lines with the prefix alone; no pair item.
    auto w = WritePairZcpFile(named(1, "a"), "-2~2|-4~4", "0-22", "0-10", p);
    EXPECT_TRUE(w.written);
    // The count is the number of pairs, so it can be 0 although a file was written; callers must
    // look at written for that.
    EXPECT_EQ(w.count, 0);
    // The credit item ends in a semicolon without byte 7, unlike the other items. Its wording
    // comes from the function, so a new wording needs no change here.
    const QString credit = QChar('|') + PairPlanCredit() + QChar(';');
    EXPECT_EQ(gbk(p), "[过滤]\r\n超级媒体对比过滤=E|0-22" + T + "S|0-10" + T + credit + kTail);
    // Empty tolerances: no prefix and no credit item.
    w = WritePairZcpFile(named(3, "a"), "-2~2", "", "", p);
    // Three media give 3 * 2 / 2 = 3 pairs, an earlier media always standing before a later one:
    // 1-2, 1-3, 2-3.
    EXPECT_EQ(w.count, 3);
    const QString k1 = "a1|31031031031031", k2 = "a2|31031031031031", k3 = "a3|31031031031031";
    EXPECT_EQ(gbk(p), "[过滤]\r\n超级媒体对比过滤=" + k1 + "-" + k2 + ":-2~2" + T + k1 + "-" + k3 + ":-2~2" +
                          T + k2 + "-" + k3 + ":-2~2" + T + kTail);
    // The super tolerance alone: "S|", the value, the terminator, the credit item.
    WritePairZcpFile(named(2, "a"), "-2~2", "", "0-10", p);
    EXPECT_EQ(gbk(p), "[过滤]\r\n超级媒体对比过滤=S|0-10" + T + credit + k1 + "-" + k2 + ":-2~2" + T + kTail);
    // Byte 7 after every item, the last included.
    const QByteArray bytes = testing_support::fileBytes(p);
    // One byte 7 follows the tolerance and one the single pair; the credit item adds none, which
    // makes 2.
    EXPECT_EQ(bytes.count(char(7)), 2);
    EXPECT_TRUE(bytes.contains(QByteArray(":-2~2;\a\r\n")));
}

TEST(DaskelnWriters, GroupPlanCrossesInOrder) {
    MediaSet s = named(3, "a");
    for (const auto& m : named(5, "b")) s.push_back(m);
    const QString p = out("group.zcp");
    // The two lists are positions in s: 0 to 2 are the a media and 3 to 7 the b media. Three times
    // five gives 15 pairs, with the second list running fastest.
    const auto w = WriteGroupZcpFile(s, {0, 1, 2}, {3, 4, 5, 6, 7}, "-2~2", "0-22", "", p);
    EXPECT_EQ(w.count, 15);
    const QString text = gbk(p);
    // The two credits must differ, or the check of the beginning could not tell which plan's
    // credit was written.
    EXPECT_NE(PairPlanCredit(), GroupPlanCredit());
    EXPECT_TRUE(text.startsWith("[过滤]\r\n超级媒体对比过滤=E|0-22" + T + "|" + GroupPlanCredit() + ";" +
                                "a1|31031031031031-b1|31031031031031:-2~2" + T +
                                "a1|31031031031031-b2|31031031031031:-2~2" + T));
    // Fifteen pairs and the one tolerance item make 16 terminators.
    EXPECT_EQ(text.count(T), 16);
    EXPECT_TRUE(text.contains("a3|31031031031031-b5|31031031031031:-2~2" + T + kTail));
    // Positions are not deduplicated: a media in both groups is paired with itself.
    EXPECT_EQ(WriteGroupZcpFile(s, {0}, {0, 1}, "-2~2", "", "", p).count, 2);
    EXPECT_TRUE(gbk(p).contains("a1|31031031031031-a1|31031031031031:-2~2"));
    // An empty group leaves no file, in contrast to the pair plan, which still writes its lines
    // for a single media.
    EXPECT_EQ(WriteGroupZcpFile(s, {}, {0}, "-2~2", "", "", out("g0.zcp")).count, 0);
    EXPECT_FALSE(QFile::exists(out("g0.zcp")));
}

TEST(DaskelnWriters, AverageHitBounds) {
    struct Case {
        std::vector<float> expects;
        float low, high;
        bool offset;
        QString range;
    };
    // With offset on, the low value is added to the smallest expectation and the high value to the
    // largest, then held within 0 and 14. Row one gives 1.2 - 2.11 = -0.91, raised to 0.00, and
    // 13.8 + 3.11 = 16.91, lowered to 14.00. Row two gives 6.5 - 2.11 = 4.39 and 9.0 + 3.11 =
    // 12.11, with the largest in the middle so that order cannot matter. Without offset the bounds
    // are written as they stand, without decimals.
    const std::vector<Case> cases = {
        {{1.2f, 7.0f, 13.8f}, -2.11f, 3.11f, true, "0.00~14.00"},
        {{6.5f, 9.0f, 7.0f}, -2.11f, 3.11f, true, "4.39~12.11"},
        {{6.5f, 9.0f}, 9, 12, false, "9~12"},
    };
    const QString p = out("ave.zcp");
    for (const Case& c : cases) {
        MediaSet s;
        for (float e : c.expects) s.push_back(media("x", "31031031031031", e));
        const auto w = WriteAveZcpFile(s, c.low, c.high, c.offset, p, 2);
        EXPECT_EQ(w.count, int64_t(c.expects.size()));
        QString items;
        // An item here is the bet text alone, without its author.
        for (size_t i = 0; i < c.expects.size(); ++i) items += "31031031031031" + T;
        EXPECT_EQ(gbk(p), "[过滤]\r\n平均命中过滤=" + c.range + T + items + kTail) << c.range.toStdString();
    }
}

TEST(DaskelnWriters, FailedWritesLeaveNoFile) {
    const MediaSet s = named(3, "a");
    struct W {
        const char* name;
        std::function<groups::PlanWrite(const QString&)> write;
    };
    const std::vector<W> writers = {
        {"f.zsm", [&](const QString& p) { return WriteZsmFile(s, p, "8-10", "7-10", "E|0-33", "S|0-14"); }},
        {"f.zcp", [&](const QString& p) { return WritePairZcpFile(s, "-2~2", "0-22", "0-10", p); }},
        {"g.zcp",
         [&](const QString& p) {
             return WriteGroupZcpFile(s, {0}, {1, 2}, "-2~2", "0-22", "0-10", p);
         }},
        {"a.zcp", [&](const QString& p) { return WriteAveZcpFile(s, -2.11f, 3.11f, true, p, 2); }},
    };
    for (const W& w : writers) {
        const QString p = out(w.name);
        // Starting without a target means the unchanged state the helper expects is an absent
        // file.
        QFile::remove(p);
        // The helper wants true for success, so failed() is inverted.
        testing_support::expectFailedWritesKeepTarget(
            p, [] {}, [&] { return !w.write(p).failed(); });
    }
}

TEST(DaskelnParsers, CommaRangeTable) {
    struct Case {
        QString text;
        bool ok;
        int32_t min, max;
    };
    // An end left blank opens that side to plus or minus 1000000000, and reversed ends are
    // exchanged. A lone comma and three parts are refused.
    const std::vector<Case> cases = {
        {"1,27", true, 1, 27},       {"27,1", true, 1, 27},        {"5", true, 5, 5},
        {"5,", true, 5, 1000000000}, {",7", true, -1000000000, 7}, {",", false, 0, 0},
        {"1,2,3", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t a = 0, b = 0;
        EXPECT_EQ(util::GetIntRange(c.text, a, b), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(a, c.min) << c.text.toStdString();
            EXPECT_EQ(b, c.max) << c.text.toStdString();
        }
    }
    int32_t a = 0, b = 0;
    // The second number does not fit 32 bits. That raises an error instead of returning false, so
    // a caller has two kinds of bad input to handle.
    EXPECT_THROW(util::GetIntRange("1,99999999999", a, b), vb::Error);
}

TEST(DaskelnParsers, HitsRangeTable) {
    struct Case {
        QString text;
        bool ok;
        int32_t min, max;
    };
    const std::vector<Case> cases = {
        {"2-3", true, 2, 3}, {"2,3", true, 2, 3}, {"2%-3%", true, 2, 3},  {"3-2", true, 2, 3},
        {"2-", false, 7, 8}, {"-2", false, 7, 8}, {"1-2-3", false, 7, 8},
    };
    for (const Case& c : cases) {
        // The starting values 7 and 8 match no accepted row, so finding them again shows that a
        // refused text leaves both outputs untouched. Unlike the comma range, this parser needs
        // both ends: "2-" is refused.
        int32_t a = 7, b = 8;
        EXPECT_EQ(util::GetHitsRange(c.text, a, b), c.ok) << c.text.toStdString();
        EXPECT_EQ(a, c.min) << c.text.toStdString();
        EXPECT_EQ(b, c.max) << c.text.toStdString();
    }
}

TEST(DaskelnParsers, AveParaTable) {
    struct Case {
        QString text;
        bool box;
        bool usable;
        float low, high;
        bool offset;
    };
    // The signed pair counts as an offset even with the box clear, while "8,11" does so just when
    // the box is ticked. A sign alone does not decide it: "+5" with the box clear gives plain
    // bounds 5 to 5.
    const std::vector<Case> cases = {
        {"-2.11,+3.11", false, true, -2.11f, 3.11f, true},
        {"-2.11,+3.11", true, true, -2.11f, 3.11f, true},
        {"8,11", false, true, 8, 11, false},
        {"8,11", true, true, 8, 11, true},
        {"12,9", false, true, 12, 9, false},  // the larger first stays first
        {"+5", false, true, 5, 5, false},
        {"", true, false, 0, 0, true},
        {"1,2,3", false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        const groups::AveRange r = groups::ParseAveRange(c.text, c.box);
        EXPECT_EQ(r.usable, c.usable) << c.text.toStdString();
        // The remaining columns of an unusable row are placeholders and state no expected result.
        if (!c.usable) continue;
        EXPECT_FLOAT_EQ(r.lower, c.low) << c.text.toStdString();
        EXPECT_FLOAT_EQ(r.upper, c.high) << c.text.toStdString();
        EXPECT_EQ(r.offset, c.offset) << c.text.toStdString();
    }
}
