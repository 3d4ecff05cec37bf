// The merge window's engine: reading a listed file as single bets, the merged-bet text, the
// pairwise and sequential merge files with their names, the combine of two files, and the
// failures that must be reported rather than skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/cStakeLite.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/CorvelMergeEngine.h"
#include "util/FolderWalk.h"

namespace test_corvel_merge_engine {

using testing_support::fileBytes;
using testing_support::putBytes;
using namespace convert;

namespace {

// All 14 positions are read without a length check, so the text must hold at least 14 characters.
// A stored value is the place of the pick in the order 3, 1, 0: "310*" at the start becomes 0, 1,
// 2, 3. Any character other than these digits, * and # alike, counts as an open match.
model::LiteStake betOf(const char* text) {
    model::LiteStake s{};
    for (int m = 0; m < 14; ++m) {
        const char c = text[m];
        s[size_t(m)] = c == '3' ? 0 : c == '1' ? 1 : c == '0' ? 2 : 3;
    }
    return s;
}

// Inverse of betOf, except that an open match always comes out as *, so a # in the source reads
// back as *.
QString betText(const model::LiteStake& s) {
    QString t;
    for (uint8_t v : s) t += v == 0 ? u'3' : v == 1 ? u'1' : v == 2 ? u'0' : u'*';
    return t;
}

// Bets are numbered from 1, so the loop includes StakeCount() itself. The list keeps the set's
// order, and the comparisons check that order too.
QStringList betsOf(const model::cStakeLite& set) {
    QStringList out;
    for (int32_t i = 1; i <= set.StakeCount(); ++i) out << betText(set.at(i));
    return out;
}

// Sorted by name, so that comparing the whole list also catches a file that should not have been
// written.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(CorvelMergeEngine, ReadsBetLinesAndMediaLinesAsSingleBets) {
    QTemporaryDir d;
    const QString f = d.path() + "/mixed.txt";
    putBytes(f,
             "33333333333333\r\n"
             "3131313131313#\r\n"                // the last match unpicked: stored open
             "3-1-0-3-1-0-3-1-0-3-1-0-3-31\r\n"  // a media of two bets
             "\r\n"
             "not a media line\r\n"
             "##############\r\n"  // picks nothing
             "11111111111111");    // no CR LF: not read
    // Seven lines leave four bets, in file order. The media is expanded in place: its last match
    // 31 gives first the bet ending in 3, then the one ending in 1.
    const model::cStakeLite set = LoadLiteSet(f);
    EXPECT_EQ(betsOf(set),
              (QStringList{"33333333333333", "3131313131313*", "31031031031033", "31031031031031"}));
    // Starts as false so that the check below proves the loader set it. A count of 0 alone would
    // not tell a missing file from a failed read.
    bool ok = false;
    EXPECT_EQ(LoadLiteSet(d.path() + "/missing.txt", {}, &ok).StakeCount(), 0);
    EXPECT_TRUE(ok);  // missing is not a failure
}

TEST(CorvelMergeEngine, MergedBetTexts) {
    struct Case {
        const char* a;
        const char* b;
        const char* merged;
    };
    // Equal picks stay a single digit and different picks become a group in the order 3, 1, 0,
    // whichever bet holds which: 1 and 0 give (10), 3 and 1 give (31). A match open in both bets
    // is written as #.
    const Case cases[] = {
        {"31000000000000", "30000000000000", "3(10)000000000000"},
        {"31031031031031", "33333333333333", "3(31)(30)3(31)(30)3(31)(30)3(31)(30)3(31)"},
        {"3333*333333333", "1111*111111111", "(31)(31)(31)(31)#(31)(31)(31)(31)(31)(31)(31)(31)(31)"},
        {"3333*333333333", "3333#333333333", "3333#333333333"},  // equal bets repeat themselves
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombinePairText(betOf(c.a), betOf(c.b)), QString::fromLatin1(c.merged))
            << c.a << " " << c.b;
        // The overload for plain integer vectors takes the same 0 to 3 values and must give the
        // same text as the one for stored bets.
        std::vector<int32_t> va, vb;
        for (uint8_t v : betOf(c.a)) va.push_back(v);
        for (uint8_t v : betOf(c.b)) vb.push_back(v);
        EXPECT_EQ(CombinePairText(va, vb), QString::fromLatin1(c.merged));
    }
}

// A pair merge of n bets writes n(n-1)/2 lines and a sequential merge n-1. That number stands in
// the output name, so a wrong count also shows up as a wrong file name.
TEST(CorvelMergeEngine, MergeFilesNamedByTheirLineCount) {
    QTemporaryDir d;
    const QString one = d.path() + "/one.txt";
    const QString two = d.path() + "/set.a.txt";
    const QString three = d.path() + "/three.txt";
    putBytes(one, "33333333333333\r\n");
    putBytes(two, "31000000000000\r\n30000000000000\r\n");
    putBytes(three, "33333333333333\r\n11111111111111\r\n00000000000000\r\n");

    // A single bet has no partner, so both merges end with Nothing, which is the same end as for a
    // missing file and is distinct from a failed write.
    EXPECT_EQ(WritePairMerge(one, QString()).end, MergeFileResult::End::Nothing);
    EXPECT_EQ(WriteSequMerge(one, QString()).end, MergeFileResult::End::Nothing);
    EXPECT_EQ(WritePairMerge(d.path() + "/gone.txt", QString()).end, MergeFileResult::End::Nothing);

    // An empty folder puts the result beside the input. The base name ends at the first dot, so
    // set.a.txt gives set_, and the compared bytes are GBK.
    const MergeFileResult p = WritePairMerge(two, QString());
    EXPECT_EQ(p.end, MergeFileResult::End::Written);
    EXPECT_EQ(p.lines, 1);
    EXPECT_EQ(fileBytes(d.path() + "/set_复式(1).zsm"),
              text::toGbk(QStringLiteral("Y|佚名|3(10)000000000000|0-14|0-14|保留\r\n")));
    EXPECT_EQ(WriteSequMerge(two, QString()).lines, 1);
    EXPECT_TRUE(QFileInfo::exists(d.path() + "/set_顺序合并复式(1).zsm"));

    // Into an output folder: three bets give three pairs in order, and two neighbours.
    const QString out = util::PrepareOutputFolder(d.path() + "/out/deeper");
    // The returned path ends in a slash, which the checks below rely on when they append a bare
    // file name to it.
    ASSERT_EQ(out, d.path() + "/out/deeper/");
    // The pairs come as (1,2), (1,3), (2,3): 3 with 1 gives (31), 3 with 0 gives (30), 1 with 0
    // gives (10).
    EXPECT_EQ(WritePairMerge(three, out).lines, 3);
    EXPECT_EQ(fileBytes(out + "three_复式(3).zsm"),
              text::toGbk(QStringLiteral(
                  "Y|佚名|(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)|0-14|0-14|保留\r\n"
                  "Y|佚名|(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)|0-14|0-14|保留\r\n"
                  "Y|佚名|(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)|0-14|0-14|保留\r\n")));
    EXPECT_EQ(WriteSequMerge(three, out).lines, 2);
    // The two kinds of merge have different names, so they can share a folder without one
    // replacing the other.
    EXPECT_EQ(filesIn(out), (QStringList{"three_复式(3).zsm", "three_顺序合并复式(2).zsm"}));
}

TEST(CorvelMergeEngine, PairCountsPastTheOldLimitAre64Bit) {
    // 46,342 bets: n(n-1) passes 2^31, which once dropped the set without a word.
    model::cStakeLite set;
    model::LiteStake s{};
    // Each bet is the number i in base 3, with the lowest digit in the last match: i = 5 ends in
    // 1, 2. Since 3^14 is far above 46,342, no two bets are equal and no match is open.
    for (int32_t i = 0; i < 46342; ++i) {
        int32_t v = i;
        for (int m = 13; m >= 0; --m, v /= 3) s[size_t(m)] = uint8_t(v % 3);
        set.AddLiteStake(s);
    }
    // The cast comes before the multiplication, because 46342 * 46341 = 2,147,534,622 would
    // already overflow a 32-bit int here in the test.
    EXPECT_EQ(set.PairCount(), int64_t(46342) * 46341 / 2);
    // The visitor streams the pairs in order and stops when asked.
    std::vector<model::MaskItems> first;
    // The visitor returns false on its third call, and that pair still counts as seen. The stop
    // also keeps the test from walking through more than a billion pairs.
    const int64_t seen = set.ForEachMergedPair([&](const model::MaskItems& m) {
        first.push_back(m);
        return first.size() < 3;
    });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(first[0], model::cStakeLite::MergeStakes(set.at(1), set.at(2)));
    // The third pair is (1,4): the first bet meets each later one before the second bet starts.
    EXPECT_EQ(first[2], model::cStakeLite::MergeStakes(set.at(1), set.at(4)));
    int64_t sequ = set.ForEachMergedSequPair([](const model::MaskItems&) { return true; });
    EXPECT_EQ(sequ, 46341);
}

TEST(CorvelMergeEngine, CombineWritesEveryPairInOrder) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    const QString b = d.path() + "/b.txt";
    putBytes(a, "33333333333333\r\n11111111111111\r\n00000000000000\r\n");
    putBytes(b, "3333333333333*\r\n00000000000000\r\n");
    const QString out = d.path() + "/combined.txt";
    // The first file is the outer loop and the second the inner one, so 3 bets by 2 give 6 lines.
    // Unlike a match open in both bets, one open in a single bet takes the other's pick: the third
    // line ends in a plain 1.
    const CombineResult r = CombineSetFiles(a, b, out);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 6);
    EXPECT_EQ(fileBytes(out), QByteArray("33333333333333\r\n"
                                         "(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)\r\n"
                                         "(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)1\r\n"
                                         "(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)\r\n"
                                         "(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)0\r\n"
                                         "00000000000000\r\n"));
    // A missing file or an empty set writes nothing.
    const QString none = d.path() + "/none.txt";
    EXPECT_EQ(CombineSetFiles(a, d.path() + "/gone.txt", none).count, 0);
    putBytes(d.path() + "/empty.txt", "");
    EXPECT_EQ(CombineSetFiles(a, d.path() + "/empty.txt", none).count, 0);
    EXPECT_FALSE(QFileInfo::exists(none));

    // The first callback puts the old content in place, and the second reports whether the combine
    // claimed success.
    testing_support::expectFailedWritesKeepTarget(
        out, [&] { putBytes(out, "old\r\n"); }, [&] { return CombineSetFiles(a, b, out).ok; });
}

TEST(CorvelMergeEngine, AFailedMergeFileIsReportedNotCompleted) {
    QTemporaryDir d;
    const QString two = d.path() + "/two.txt";
    const QString one = d.path() + "/one.txt";
    putBytes(two, "31000000000000\r\n30000000000000\r\n");
    putBytes(one, "31000000000000\r\n");
    // A file with one bet and a missing file are both counted in files but not in written. Neither
    // is an error, so the status stays the plain completion text.
    MergeRunResult ok = RunSetMerge({one, two, d.path() + "/gone.txt"}, QString(), false);
    EXPECT_EQ(ok.files, 3);
    EXPECT_EQ(ok.written, 1);
    EXPECT_EQ(MergeRunStatus(ok, false), QStringLiteral("单注集批量合并完毕。"));

    const QString target = d.path() + "/two_顺序合并复式(1).zsm";
    testing_support::expectFailedWritesKeepTarget(
        target, [&] { putBytes(target, "old\r\n"); },
        [&] { return WriteSequMerge(two, QString()).end == MergeFileResult::End::Written; });
    {
        // The fault lasts until the end of this block. Only two.txt gets as far as writing, since
        // one.txt has no pair, and so exactly one failure is expected.
        testing_support::WriteFaultScope faults(text::WriteStage::HalfData);
        const MergeRunResult bad = RunSetMerge({two, one}, QString(), true);
        EXPECT_EQ(bad.failed, 1);
        EXPECT_EQ(bad.written, 0);
        const QString status = MergeRunStatus(bad, true);
        EXPECT_TRUE(status.startsWith(QStringLiteral("单注集批量顺序合并出错：1个文件未能合并。")))
            << status.toStdString();
    }
}

}  // namespace test_corvel_merge_engine
