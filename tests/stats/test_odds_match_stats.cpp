// The statistics files of the odds-match run, written from the tables of a collection pass
// over the small data root: golden files, limit ranges, history and summary.
#include <gtest/gtest.h>

#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "stats/OddsMatchCollect.h"
#include "stats/OddsMatchStatFiles.h"
#include "stats/odds_match_fixture.h"

namespace test_odds_match_stats {

using namespace odds_match_fixture;
using stats::OddsMatchTables;

QString lines(std::initializer_list<const char*> rows) {
    QString s;
    for (const char* r : rows) s += QString::fromUtf8(r) + QStringLiteral("\r\n");
    return s;
}

// Rows of 甲 in 2025001..2025003.
const char* kRow1 = "2025001\t123.46\t14\t14\t0\t0\t14\t14\t0\t14\t0\t0\t0\t0\t0";
const char* kRow2 = "2025002\t501\t5\t4\t5\t5\t9\t9\t10\t0\t0\t14\t0\t0\t0";
const char* kRow3 = "2025003\t-1\t0\t0\t0\t0\t0\t0\t0\t14\t0\t0\t0\t0\t0";

class OddsMatchStats : public OddsMatchData {
protected:
    // The pass over 2025001..2025003 with the current issue at `current`.
    void collect(int32_t current, int32_t outputs = 63) {
        select(current);
        tables_.clear();
        ASSERT_GT(stats::CollectOddsMatches(tables_, 0, 2, out_, false, outputs), 0);
    }
    QString pad15(const char* s) {
        const QString t = QString::fromUtf8(s);
        return t + QString(15 - text::gbkWidth(t), u' ');
    }
    OddsMatchTables tables_;
};

TEST_F(OddsMatchStats, AuthorStatBySortMethod) {
    collect(2);
    ASSERT_TRUE(QDir().mkpath(out_ + QStringLiteral("a")));
    const QString file = out_ + QStringLiteral("a/[统计]甲(3).txt");
    struct Case {
        int32_t method;
        QString expected;
    };
    const Case cases[] = {
        {0, lines({kRow1, kRow2, kRow3})},
        {9, lines({kRow3, kRow2, kRow1})},
        {11, lines({kRow3, kRow2, kRow1})},
        {1, lines({kRow3, kRow1, kRow2})},  // by the prize figure: -1, 123.46, 501
        {2, lines({kRow3, kRow2, kRow1})},  // by hits
        {12, QString()},                    // no such method: no lines
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(stats::WriteAuthorStat(tables_, 0, 2, out_, QStringLiteral("甲"), c.method));
        EXPECT_EQ(content(file), c.expected) << "method " << c.method;
    }
    // Equal keys keep issue order (乙 has slb 14 in 2025001 and in 2025002).
    EXPECT_TRUE(stats::WriteAuthorStat(tables_, 0, 2, out_, QStringLiteral("乙"), 4));
    const QStringList rows =
        content(out_ + QStringLiteral("a/[统计]乙(2).txt")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("2025001")));
    EXPECT_FALSE(stats::WriteAuthorStat(tables_, 0, 2, out_, QStringLiteral("无名"), 0));
}

TEST_F(OddsMatchStats, SortKeysAreExactAboveFloatPrecision) {
    // Keys of method 9 near 3.15e7 (beyond 2^24) for neighbouring issues stay apart.
    collect(2);
    const stats::HitTuple t{14, 14, 0, 0, 0, 0, 0};
    EXPECT_EQ(stats::OddsMatchSortKey(9, 0, t), 31500000);
    model::RecordAt(1)->FirstHits = 14;
    model::RecordAt(1)->SecondHits = 0;
    model::RecordAt(1)->ThirdHits = 0;
    EXPECT_EQ(stats::OddsMatchSortKey(9, 1, t), 31500001);
    EXPECT_EQ(stats::OddsMatchSortKey(10, 1, t), 31500001);
    EXPECT_EQ(stats::OddsMatchSortKey(11, 0, t), 14 * 759375 + 14 * 225);
    EXPECT_EQ(stats::OddsMatchSortKey(12, 0, t), -1);
}

TEST_F(OddsMatchStats, RunWritesEveryFile) {
    collect(2);  // current 2025003 inside the range
    EXPECT_EQ(stats::WriteOddsMatchFiles(tables_, 0, 2, out_, 0, 63), 0);

    EXPECT_EQ(content(out_ + QStringLiteral("a/[统计]甲(3).txt")), lines({kRow1, kRow2, kRow3}));
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("a/[统计]乙(2).txt")));
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("c/[统计]丁(1).txt")));
    // "*" and "?" leave the file name only.
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("d/[统计]丙(2).txt")));
    EXPECT_TRUE(QDir(out_ + QStringLiteral("B.Zsm")).exists());

    // The current issue is a row of its own limit-range files; rows by method 11.
    EXPECT_EQ(content(out_ + QStringLiteral("a/[首赔相同]甲[14](2).txt")),
              lines({kRow3, kRow1, "", "极限范围：0-14"}));
    EXPECT_EQ(content(out_ + QStringLiteral("a/[完全相同]甲[14-0-0](2).txt")),
              lines({kRow3, kRow1, "", "极限范围：0-14"}));
    const char* rowBing = "2025003\t-1\t0\t0\t0\t0\t0\t0\t0\t2\t14\t0\t2\t0\t0";
    EXPECT_EQ(content(out_ + QStringLiteral("d/[首赔相同]丙[2](1).txt")),
              lines({rowBing, "", "极限范围：0-0"}));
    EXPECT_EQ(content(out_ + QStringLiteral("d/[完全相同]丙[2-14-0](1).txt")),
              lines({rowBing, "", "极限范围：0-0"}));
    // No file under the first name.
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("a/[首赔相同]甲[14].txt")));

    const QString slash12 = QStringLiteral("/\t").repeated(12);
    EXPECT_EQ(content(out_ + QStringLiteral("[历史][2025003][2025001-2025003](2).txt")),
              pad15("甲") + u'\t' + slash12 + QStringLiteral("0-14\r\n") + pad15("丙*?") +
                  QStringLiteral("\t0-0\t") + QStringLiteral("/\t").repeated(11) + QStringLiteral("/\r\n"));
    // 乙 has rows in the range but no media in the current issue: no line.
    EXPECT_EQ(content(out_ + QStringLiteral("[汇总][2025003][2025001-2025003](2).txt")),
              pad15("甲") + u'\t' + pad15("14-0-0") + QStringLiteral("\t0-14\t0-14\t\r\n") + pad15("丙*?") +
                  u'\t' + pad15("2-14-0") + QStringLiteral("\t0-0\t0-0\t\r\n"));
}

TEST_F(OddsMatchStats, AuthorsWithoutRangesAndAnEmptyLimitFile) {
    collect(3);  // current 2025004 outside the range: 甲, 戊, 乙 from the extra pass
    EXPECT_EQ(stats::WriteOddsMatchFiles(tables_, 0, 2, out_, 0, 4 | 8 | 16 | 32), 0);  // 戊 gets no ranges: no failure

    // 乙 (sla 14 now) matches no issue of the range: no lines, no range line, count 0.
    EXPECT_EQ(content(out_ + QStringLiteral("cur/[首赔相同]乙[14](0).txt")), QString());
    EXPECT_EQ(content(out_ + QStringLiteral("cur/[完全相同]乙[14-0-0](0).txt")), QString());
    // 戊 appears in the current issue only.
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("cur/[首赔相同]戊[0](0).txt")));
    EXPECT_EQ(tables_.CurrentAuthors.value(QStringLiteral("戊")), 1);

    const QString slash13 = QStringLiteral("/\t").repeated(12) + u'/';
    EXPECT_EQ(content(out_ + QStringLiteral("[历史][2025004][2025001-2025003](3).txt")),
              pad15("甲") + u'\t' + QStringLiteral("/\t").repeated(12) + QStringLiteral("0-14\r\n") +
                  pad15("戊") + u'\t' + slash13 + QStringLiteral("\r\n") + pad15("乙") +
                  QStringLiteral("\t2-2\t") + QStringLiteral("/\t").repeated(11) + QStringLiteral("/\r\n"));
    EXPECT_EQ(content(out_ + QStringLiteral("[汇总][2025004][2025001-2025003](3).txt")),
              pad15("甲") + u'\t' + pad15("14-0-0") + QStringLiteral("\t0-14\t0-14\t\r\n") + pad15("戊") +
                  u'\t' + pad15("0-14-0") + QStringLiteral("\t/\t/\t\r\n") + pad15("乙") + u'\t' +
                  pad15("14-0-0") + QStringLiteral("\t/\t/\t\r\n"));
}

TEST_F(OddsMatchStats, WriteFalseStoresSameRangesAndCreatesNothing) {
    collect(2, 16);
    ASSERT_TRUE(QDir().mkpath(out_ + QStringLiteral("a")));
    OddsMatchTables copy = tables_;
    EXPECT_TRUE(stats::WriteFirstOddsSame(tables_, 0, 2, out_, QStringLiteral("甲"), false));
    EXPECT_TRUE(stats::WriteAllOddsSame(tables_, 0, 2, out_, QStringLiteral("甲"), false));
    EXPECT_TRUE(QDir(out_ + QStringLiteral("a")).entryList(QDir::Files).isEmpty());

    EXPECT_TRUE(stats::WriteFirstOddsSame(copy, 0, 2, out_, QStringLiteral("甲"), true));
    EXPECT_TRUE(stats::WriteAllOddsSame(copy, 0, 2, out_, QStringLiteral("甲"), true));
    EXPECT_EQ(QDir(out_ + QStringLiteral("a")).entryList(QDir::Files).size(), 2);

    const int32_t packed = tables_.CurrentAuthors.value(QStringLiteral("甲"));
    EXPECT_EQ(copy.CurrentAuthors.value(QStringLiteral("甲")), packed);
    const stats::LimitRanges r = stats::UnpackLimitRanges(packed);
    EXPECT_EQ(r.FirstLow, 0);
    EXPECT_EQ(r.FirstHigh, 14);
    EXPECT_EQ(r.AllLow, 0);
    EXPECT_EQ(r.AllHigh, 14);
}

TEST_F(OddsMatchStats, FailuresAndReplacedFiles) {
    collect(2);
    // The author's subfolder is missing: the writer fails, the ranges are stored anyway.
    EXPECT_FALSE(stats::WriteAuthorStat(tables_, 0, 2, out_, QStringLiteral("甲"), 0));
    EXPECT_FALSE(stats::WriteFirstOddsSame(tables_, 0, 2, out_, QStringLiteral("甲"), true));
    EXPECT_EQ(stats::UnpackLimitRanges(tables_.CurrentAuthors.value(QStringLiteral("甲"))).FirstHigh, 14);
    // No current author: history and summary write nothing.
    OddsMatchTables empty;
    EXPECT_FALSE(stats::WriteMatchHistory(empty, 0, 2, out_));
    EXPECT_FALSE(stats::WriteMatchSummary(empty, 0, 2, out_));

    // An older run's file of the final name is replaced.
    ASSERT_TRUE(QDir().mkpath(out_ + QStringLiteral("a")));
    const QString file = out_ + QStringLiteral("a/[首赔相同]甲[14](2).txt");
    ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("old\r\n")));
    EXPECT_TRUE(stats::WriteFirstOddsSame(tables_, 0, 2, out_, QStringLiteral("甲"), true));
    EXPECT_EQ(content(file), lines({kRow3, kRow1, "", "极限范围：0-14"}));
}

TEST_F(OddsMatchStats, AuthorNamesStayInsideTheFolder) {
    collect(2);
    // Downloaded author texts with separators and ".." become plain names.
    tables_.AuthorIssueCounts[QStringLiteral("../x/..\\y*")] = 1;
    tables_.AuthorSources[QStringLiteral("../x/..\\y*")] = QStringLiteral("..");
    const QString path = stats::AuthorFilePath(tables_, out_, QStringLiteral("../x/..\\y*"),
                                               QStringLiteral("[统计]") +
                                                   stats::AuthorNameForFile(QStringLiteral("../x/..\\y*")) +
                                                   QStringLiteral("(1).txt"));
    EXPECT_TRUE(path.startsWith(out_));
    EXPECT_FALSE(path.mid(out_.size()).contains(QStringLiteral("..")));
    EXPECT_EQ(path.mid(out_.size()).count(u'/'), 1);
}

}  // namespace test_odds_match_stats
