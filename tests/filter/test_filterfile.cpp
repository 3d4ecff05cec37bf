// The condition text file and the two pair range readers it uses.
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "filter/FilterFile.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "util/RangeTexts.h"

namespace test_filterfile {

using filter::cFilter;
using filter::LoadFilterFile;
using util::GetIntRange;
using util::ParseSingleRange;

namespace {

// Checks condition files from the text upwards: first the two range readers on bare strings, then
// whole files loaded by LoadFilterFile and judged by the fields of the resulting cFilter. Small
// contents go through cond.txt in the program folder, while the mixed file with switched-off lines
// is a fixture. A line is a key, a tab and a value, with an optional last column where 0 switches
// it off. Lines that are off or have an unknown key leave the defaults, and an overflow stops the
// reading but keeps what was read before it.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Writes a condition file (GBK) into the program folder and reads it back.
cFilter loadText(const QString& content) {
    // The name is fixed, so a call replaces the file of the call before. The overflow test relies
    // on this path when it loads the file a second time.
    const QString path = testing_support::programFolder() + QStringLiteral("cond.txt");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a cFilter.
    EXPECT_TRUE(text::writeTextAtomic(path, content));
    return LoadFilterFile(path);
}

// Bounds written for a side that is missing or not a number. Both fit into 32 bits.
constexpr int32_t kOpenLow = -1000000000, kOpenHigh = 1000000000;

}  // namespace

// The verdict and the bounds are checked separately, because a false verdict does not mean that
// the bounds were left alone.
TEST(FilterFileRanges, LongTable) {
    struct Case {
        const char16_t* text;
        bool ok;
        int32_t min, max;
    };
    // One unreadable side only opens that bound, so x,9 means up to 9, but two make the text
    // invalid. Halves round to the even number: 2.5 gives 2 and 3.5 gives 4.
    const Case cases[] = {
        {u"5,13", true, 5, 13},
        {u"13,5", true, 5, 13},       // exchanged
        {u"96", true, 96, 96},        // one number
        {u",9", true, kOpenLow, 9},   // open below
        {u"9,", true, 9, kOpenHigh},  // open above
        {u"x,9", true, kOpenLow, 9},
        {u"2.5,3.5", true, 2, 4},  // halves to even
        {u" 7 , 8 ", true, 7, 8},
        {u"-3,-8", true, -8, -3},            // negative bounds are fine here
        {u"x", false, kOpenLow, kOpenHigh},  // the open bounds stay written
        {u"x,y", false, kOpenLow, kOpenHigh},
        {u",", false, kOpenLow, kOpenHigh},
        {u"1,2,3", false, kOpenLow, kOpenHigh},
        {u"3-5", false, kOpenLow, kOpenHigh},  // no "-" ranges in this file
        {u"10%", false, kOpenLow, kOpenHigh},
    };
    for (const Case& c : cases) {
        // No row expects these values, so a bound that the reader did not write shows up.
        int32_t lo = 77, hi = 88;
        EXPECT_EQ(GetIntRange(q(c.text), lo, hi), c.ok) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(lo, c.min) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(hi, c.max) << QString::fromUtf16(c.text).toStdString();
    }
    int32_t lo = 77, hi = 88;
    EXPECT_FALSE(GetIntRange(QString(), lo, hi));
    EXPECT_EQ(lo, 77);  // an empty text leaves them alone
    EXPECT_EQ(hi, 88);
    try {
        // 3000000000 is beyond the 32-bit limit of 2147483647. This raises instead of returning
        // false, so a caller has to be ready for both.
        GetIntRange(q(u"1,3000000000"), lo, hi);
        ADD_FAILURE() << "no overflow";
    } catch (const vb::Error& e) {
        // 6 is Visual Basic's Overflow error. EXPECT_THROW alone could not look at the number.
        EXPECT_EQ(e.number, 6);
    }
}

// The Single reader treats swapped, lone and open bounds like the integer one, but keeps
// fractions. lo and hi are carried from call to call, so the order of the steps matters.
TEST(FilterFileRanges, SingleTable) {
    float lo = 1, hi = 2;
    EXPECT_TRUE(ParseSingleRange(q(u"98.2,128.8"), lo, hi));
    // An exact comparison: the text has to become the very float that the literal 98.2f is.
    EXPECT_EQ(lo, 98.2f);
    EXPECT_EQ(hi, 128.8f);
    EXPECT_TRUE(ParseSingleRange(q(u"9.75,-1.5"), lo, hi));
    EXPECT_EQ(lo, -1.5f);
    EXPECT_EQ(hi, 9.75f);
    EXPECT_TRUE(ParseSingleRange(q(u"0.5"), lo, hi));
    EXPECT_EQ(lo, 0.5f);
    EXPECT_EQ(hi, 0.5f);
    EXPECT_TRUE(ParseSingleRange(q(u",3.5"), lo, hi));
    EXPECT_EQ(lo, -1e9f);
    EXPECT_EQ(hi, 3.5f);
    EXPECT_FALSE(ParseSingleRange(q(u"1,2,3"), lo, hi));
    EXPECT_EQ(lo, -1e9f);
    // The refused text still overwrites: hi was 3.5 from the call before and is now the open
    // bound.
    EXPECT_EQ(hi, 1e9f);
    // lo already held the open bound, so without a different value an untouched lo and a rewritten
    // one would look the same.
    lo = 5;
    EXPECT_FALSE(ParseSingleRange(QString(), lo, hi));
    EXPECT_EQ(lo, 5);
    // A Single ends near 3.4e38, so 1e39 overflows.
    EXPECT_THROW(ParseSingleRange(q(u"1e39"), lo, hi), vb::Error);
}

// Each row becomes a file with a single line. Where a check expects 0 to 14, the line had no
// effect: it was switched off, its value was missing or unreadable, or a blank stood beside the
// key, as keys are compared exactly.
TEST(FilterFileLoad, OneLineTable) {
    struct Case {
        const char16_t* line;
        // A function per row, because the rows look at different fields of the loaded filter.
        std::function<bool(const cFilter&)> check;
    };
    const Case cases[] = {
        {u"胜局\t5,13", [](const cFilter& f) { return f.t3_min == 5 && f.t3_max == 13; }},
        {u"胜局\t5,13\t0", [](const cFilter& f) { return f.t3_min == 0 && f.t3_max == 14; }},
        {u"平局\t4", [](const cFilter& f) { return f.t1_min == 4 && f.t1_max == 4; }},
        {u"负局\t,3", [](const cFilter& f) { return f.t0_min == kOpenLow && f.t0_max == 3; }},
        {u"首选\t9,", [](const cFilter& f) { return f.sla_min == 9 && f.sla_max == kOpenHigh; }},
        {u"次选\t1,2", [](const cFilter& f) { return f.slb_min == 1 && f.slb_max == 2; }},
        {u"末选\t3,2", [](const cFilter& f) { return f.slc_min == 2 && f.slc_max == 3; }},
        {u"注数范围\t2048,128", [](const cFilter& f) { return f.Stakes_Min == 128 && f.Stakes_Max == 2048; }},
        {u"注数范围\t96", [](const cFilter& f) { return f.Stakes_Min == 96 && f.Stakes_Max == 96; }},
        {u"冷热指数\t98.2,128.8",
         [](const cFilter& f) { return f.Degree_Min == 98.2f && f.Degree_Max == 128.8f; }},
        {u"期望命中\t5.5,9", [](const cFilter& f) { return f.Expect_Min == 5.5f && f.Expect_Max == 9; }},
        {u"胜局\t1,2,3", [](const cFilter& f) { return f.t3_min == 0 && f.t3_max == 14; }},
        {u"胜局\tx", [](const cFilter& f) { return f.t3_min == 0 && f.t3_max == 14; }},
        {u" 胜局\t5,13", [](const cFilter& f) { return f.t3_min == 0 && f.t3_max == 14; }},
        {u"胜局 \t5,13", [](const cFilter& f) { return f.t3_min == 0 && f.t3_max == 14; }},
        {u"胜局", [](const cFilter& f) { return f.t3_min == 0 && f.t3_max == 14; }},
        {u"媒体名称\t(?:A|B)=1", [](const cFilter& f) { return f.MediaPtrn == QStringLiteral("(?:A|B)=1"); }},
        {u"媒体作者\t张三\t0", [](const cFilter& f) { return f.AuthorPtrn.isEmpty(); }},
        {u"单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\t6,12",
         [](const cFilter& f) {
             // Stake holds choice numbers, not bit masks: pick 3 is 0, 1 is 1 and 0 is 2, so
             // fourteen threes become fourteen zeros.
             return f.Stake() == std::vector<int32_t>(14, 0) && f.Hits_Min() == 6 && f.Hits_Max() == 12;
         }},
        {u"单注命中\t31031031031031\t6",
         [](const cFilter& f) {
             // A bet may also be written without dashes and is then read digit by digit. The lone
             // hit number 6 sets both bounds.
             return f.Stake() == std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1} &&
                    f.Hits_Min() == 6 && f.Hits_Max() == 6;
         }},
        {u"单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\t6,12\t0",
         [](const cFilter& f) { return f.Stake().empty() && f.Hits_Min() == 0 && f.Hits_Max() == 14; }},
        // A bet that cannot be read: the range is stored, FilterCount counts it, nothing tests it.
        {u"单注命中\t3-3-3\t6,12",
         [](const cFilter& f) {
             // FilterCount and FilterOK disagree here, so a count above 0 does not prove that the
             // filter tests anything.
             return f.Stake().empty() && f.Hits_Min() == 6 && f.Hits_Max() == 12 && f.FilterCount() == 1 &&
                    !f.FilterOK();
         }},
        {u"单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\tx",
         [](const cFilter& f) { return f.Stake().empty() && f.Hits_Min() == 0; }},
        // Keys of the batch tools' own files are skipped.
        {u"赔率冷热\t80,120", [](const cFilter& f) { return f.FilterCount() == 0; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.check(loadText(q(c.line)))) << QString::fromUtf16(c.line).toStdString();
}

// Conditions that are off are compared with their defaults, because a line applied by mistake
// would show up there.
TEST(FilterFileLoad, SwitchedOffLinesAreIgnored) {
    const cFilter f = LoadFilterFile(testing_support::fixture(QStringLiteral("filter/switched_off.txt")));
    EXPECT_EQ(f.MediaPtrn, q(u"体彩"));
    EXPECT_TRUE(f.AuthorPtrn.isEmpty());  // switched off
    EXPECT_EQ(f.Stakes_Min, 128);
    EXPECT_EQ(f.Stakes_Max, 2048);
    // The default bounds of this pair are -10000 and 10000, not the open bounds that the range
    // readers write.
    EXPECT_EQ(f.Degree_Min, -10000);  // switched off
    EXPECT_EQ(f.Degree_Max, 10000);
    EXPECT_EQ(f.Expect_Min, 5.5f);
    EXPECT_EQ(f.Expect_Max, 9);
    EXPECT_EQ(f.t3_min, 3);
    EXPECT_EQ(f.t3_max, 10);
    EXPECT_EQ(f.t1_min, 0);  // switched off
    EXPECT_EQ(f.t1_max, 14);
    EXPECT_EQ(f.t0_min, 0);
    EXPECT_EQ(f.t0_max, 4);
    EXPECT_EQ(f.sla_min, 5);
    EXPECT_EQ(f.sla_max, 14);
    EXPECT_EQ(f.slb_min, 1);
    EXPECT_EQ(f.slb_max, 5);
    EXPECT_EQ(f.slc_min, 0);  // switched off
    EXPECT_EQ(f.slc_max, 14);
    EXPECT_TRUE(f.Stake().empty());  // switched off
    EXPECT_EQ(f.Hits_Min(), 0);
    EXPECT_EQ(f.Hits_Max(), 14);
    EXPECT_TRUE(f.Items().empty());  // "复式匹配" belongs to the batch tools
    // The seven are the media pattern, stakes, expected hits, t3, t0, sla and slb; a pair of
    // bounds counts once.
    EXPECT_EQ(f.FilterCount(), 7);
}

TEST(FilterFileLoad, MissingEmptyAndLfFiles) {
    const QString dir = testing_support::programFolder();
    // A file that is not there gives a filter without conditions rather than an error, just as an
    // empty path does.
    EXPECT_FALSE(LoadFilterFile(dir + QStringLiteral("no-such-file.txt")).FilterOK());
    EXPECT_FALSE(LoadFilterFile(QString()).FilterOK());
    EXPECT_FALSE(loadText(QString()).FilterOK());
    EXPECT_EQ(loadText(q(u"\r\n\r\n")).FilterCount(), 0);

    // LF-only line ends and an end after the last line read alike.
    const cFilter f = loadText(q(u"胜局\t3,4\n\n平局\t1,2\r\n"));
    EXPECT_EQ(f.t3_min, 3);
    // This condition stands after the blank line, so a blank line does not end the reading.
    EXPECT_EQ(f.t1_max, 2);

    // The file name matches without regard to case.
    ASSERT_TRUE(text::writeTextAtomic(dir + QStringLiteral("Filter.TXT"), q(u"负局\t2,3")));
    // Where the file system itself tells upper from lower case, this passes only if the loader
    // looks for the name on its own.
    EXPECT_EQ(LoadFilterFile(dir + QStringLiteral("filter.txt")).t0_min, 2);
}

TEST(FilterFileLoad, AnOverflowEndsTheReading) {
    const cFilter f = loadText(q(u"胜局\t3,4\r\n注数范围\t99999999999\r\n平局\t1,2"));
    // The line before the overflow keeps its effect: the error does not leave LoadFilterFile, and
    // the filter read so far is returned.
    EXPECT_EQ(f.t3_min, 3);
    EXPECT_EQ(f.t3_max, 4);
    // 99999999999 does not fit into 32 bits, so neither bound was stored and both stay at their
    // defaults.
    EXPECT_EQ(f.Stakes_Min, 0);
    EXPECT_EQ(f.Stakes_Max, 4782969);
    EXPECT_EQ(f.t1_min, 0);  // after the bad line: not read
    EXPECT_EQ(f.t1_max, 14);
    // The caller is told where the reading ended; a file read whole leaves the text empty.
    const QString path = testing_support::programFolder() + QStringLiteral("cond.txt");
    // Filled beforehand, so that a message that was written can be told from a text that was not
    // touched.
    QString error = QStringLiteral("stale");
    // Reads cond.txt as loadText left it at the top of this test, so no other load may come
    // between.
    LoadFilterFile(path, &error);
    // Lines count from 1, and the stakes line is the second.
    EXPECT_TRUE(error.startsWith(QStringLiteral("过滤条件文件第2行无法读取"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(path)) << error.toStdString();
    ASSERT_TRUE(text::writeTextAtomic(path, q(u"胜局\t3,4\r\n平局\t1,2")));
    // The message of the failed load is still in error at this point, so an empty text afterwards
    // proves that a good load clears it.
    LoadFilterFile(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

}  // namespace test_filterfile
