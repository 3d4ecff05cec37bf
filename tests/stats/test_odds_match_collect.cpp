// The collection pass of the odds-match run over a small data root: the run tables, the
// "[匹配]" files, the extra pass, the odds kind and the restored current issue.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "stats/OddsMatchCollect.h"
#include "stats/odds_match_fixture.h"

namespace test_odds_match_collect {

using namespace odds_match_fixture;
using stats::HitTuple;
using stats::OddsMatchTables;

QString padded(const QString& line, const char* digits) {
    return line + QString(95 - text::gbkWidth(line), u' ') + QString::fromLatin1(digits).replace(u' ', u'\t');
}

// The author's tuple in an issue; all -1 when there is none.
HitTuple tupleOf(const OddsMatchTables& t, int32_t issueIndex, const QString& author) {
    return t.Tuple(issueIndex, author).value_or(HitTuple{-1, -1, -1, -1, -1, -1, -1});
}

QStringList keysOf(const stats::InsertionOrderedMap<QString, int32_t>& m) {
    QStringList out;
    for (const auto& e : m.entries()) out << e.first;
    return out;
}

// Records what the pass reports.
struct Recorder {
    QStringList calls;
    int32_t yields = 0;
    stats::OddsMatchHooks hooks() {
        stats::OddsMatchHooks h;
        h.startProgress = [this](int32_t n, const QString& c) {
            calls << QStringLiteral("start %1 %2").arg(n).arg(c);
        };
        h.setProgress = [this](int32_t v) { calls << QStringLiteral("set %1").arg(v); };
        h.stopProgress = [this] { calls << QStringLiteral("stop"); };
        h.yield = [this] { ++yields; };
        return h;
    }
};

class OddsMatchCollect : public OddsMatchData {};

TEST_F(OddsMatchCollect, TablesAndMatchFilesWithCurrentIssueInRange) {
    select(2);  // 2025003
    OddsMatchTables t;
    Recorder rec;
    EXPECT_EQ(stats::CollectOddsMatches(t, 0, 2, out_, false, 63, rec.hooks()), 8);
    EXPECT_EQ(rec.calls,
              QStringList({QStringLiteral("start 3 赔率匹配统计"), QStringLiteral("set 1"),
                           QStringLiteral("set 2"), QStringLiteral("set 3"), QStringLiteral("stop")}));
    EXPECT_EQ(rec.yields, 6);  // the first entry of each file
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    EXPECT_EQ(t.SavedIssueIndex, 2);

    // The first media of an author per issue wins across files (甲 of B.Zsm and c.zsm not read).
    EXPECT_EQ(tupleOf(t, 0, QStringLiteral("甲")), (HitTuple{14, 14, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tupleOf(t, 0, QStringLiteral("乙")), (HitTuple{2, 2, 14, 0, 2, 0, 0}));
    EXPECT_EQ(tupleOf(t, 0, QStringLiteral("丙*?")), (HitTuple{0, 0, 0, 14, 0, 0, 0}));
    // 2025002 has the reversed odds order: its own order is used.
    EXPECT_EQ(tupleOf(t, 1, QStringLiteral("甲")), (HitTuple{5, 0, 0, 14, 0, 0, 0}));
    EXPECT_EQ(tupleOf(t, 1, QStringLiteral("乙")), (HitTuple{6, 0, 14, 2, 0, 0, 2}));
    EXPECT_EQ(tupleOf(t, 1, QStringLiteral("丁")), (HitTuple{9, 14, 14, 0, 14, 0, 0}));
    // 2025003 has no result: hits 0.
    EXPECT_EQ(tupleOf(t, 2, QStringLiteral("甲")), (HitTuple{0, 14, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tupleOf(t, 2, QStringLiteral("丙*?")), (HitTuple{0, 2, 14, 0, 2, 0, 0}));
    EXPECT_EQ(t.MatchTuples.size(), 8);

    EXPECT_EQ(keysOf(t.AuthorIssueCounts), QStringList({QStringLiteral("甲"), QStringLiteral("乙"),
                                                        QStringLiteral("丙*?"), QStringLiteral("丁")}));
    EXPECT_EQ(t.AuthorIssueCounts.value(QStringLiteral("甲")), 3);
    EXPECT_EQ(t.AuthorIssueCounts.value(QStringLiteral("丙*?")), 2);
    EXPECT_EQ(keysOf(t.CurrentAuthors), QStringList({QStringLiteral("甲"), QStringLiteral("丙*?")}));
    EXPECT_EQ(t.CurrentAuthors.value(QStringLiteral("甲")), 1);
    EXPECT_EQ(keysOf(t.MatchSources), QStringList({QStringLiteral("a"), QStringLiteral("B.Zsm"),
                                                   QStringLiteral("c"), QStringLiteral("d")}));
    // An author of the current issue takes the current issue's file.
    EXPECT_EQ(t.AuthorSources.value(QStringLiteral("丙*?")), QStringLiteral("d"));
    EXPECT_EQ(t.AuthorSources.value(QStringLiteral("乙")), QStringLiteral("a"));
    EXPECT_EQ(t.AuthorSources.value(QStringLiteral("丁")), QStringLiteral("c"));

    // Golden "[匹配]" files: the line as read filled to 95 bytes, TAB, the seven digits.
    EXPECT_EQ(content(out_ + QStringLiteral("[匹配]2025001-a.txt")),
              padded(zsm(QStringLiteral("甲"), kAll3), " 14 14 0 0 0 0 0") + QStringLiteral("\r\n") +
                  padded(zsm(QStringLiteral("乙"), kMixed), " 2 2 14 0 2 0 0") + QStringLiteral("\r\n"));
    // A mixed-case extension is read and kept in the name.
    EXPECT_EQ(content(out_ + QStringLiteral("[匹配]2025001-B.Zsm")),
              padded(zsm(QStringLiteral("丙*?"), kAll0), " 0 0 0 14 0 0 0") + QStringLiteral("\r\n"));
    EXPECT_EQ(content(out_ + QStringLiteral("[匹配]2025002-c.txt")),
              padded(zsm(QStringLiteral("丁"), kDoubles10), " 9 14 14 0 14 0 0") + QStringLiteral("\r\n"));
    EXPECT_EQ(content(out_ + QStringLiteral("[匹配]2025003-d.txt")),
              padded(zsm(QStringLiteral("丙*?"), kMixed), " 0 2 14 0 2 0 0") + QStringLiteral("\r\n"));
    const QByteArray first = text::readBytes(out_ + QStringLiteral("[匹配]2025001-a.txt"));
    EXPECT_EQ(first.indexOf('\t'), 95);
    EXPECT_EQ(QDir(out_).entryList(QDir::Files).size(), 6);
}

TEST_F(OddsMatchCollect, LongLineKeepsItsText) {
    const QString longLine =
        zsm(QStringLiteral("作者名字很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长"), kAll3);
    ASSERT_GT(text::gbkWidth(longLine), 95);
    put(2025003, QStringLiteral("a.zsm"), longLine);
    select(2);
    OddsMatchTables t;
    stats::CollectOddsMatches(t, 2, 2, out_, false, 1);
    EXPECT_EQ(content(out_ + QStringLiteral("[匹配]2025003-a.txt")),
              longLine + QStringLiteral("\t0\t14\t0\t0\t0\t0\t0\r\n"));
}

TEST_F(OddsMatchCollect, FileWithoutNewEntryGivesEmptyMatchFile) {
    // e.zsm comes after a.zsm: its 甲 is not the first of the issue, its other line is no media.
    put(2025003, QStringLiteral("e.zsm"), zsm(QStringLiteral("甲"), kAll1) + QStringLiteral("\r\n垃圾\r\n"));
    const QString older = out_ + QStringLiteral("[匹配]2025003-e.txt");
    ASSERT_TRUE(text::writeTextAtomic(older, QStringLiteral("old\r\n")));
    select(2);
    OddsMatchTables t;
    EXPECT_EQ(stats::CollectOddsMatches(t, 2, 2, out_, false, 1), 2);
    EXPECT_TRUE(t.MatchSources.contains(QStringLiteral("e")));
    // Created or overwritten, and empty.
    EXPECT_EQ(content(older), QString());
}

TEST_F(OddsMatchCollect, ExtraPassForCurrentIssueOutsideRange) {
    select(3);  // 2025004, outside 0..2
    OddsMatchTables t;
    EXPECT_EQ(stats::CollectOddsMatches(t, 0, 2, out_, false, 1 | 4), 8 + 3);
    // Tuples, sources and current authors, but no issue count and no "[匹配]" file.
    EXPECT_EQ(tupleOf(t, 3, QStringLiteral("戊")), (HitTuple{0, 0, 14, 0, 0, 0, 0}));
    EXPECT_EQ(tupleOf(t, 3, QStringLiteral("甲")), (HitTuple{14, 14, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(t.AuthorIssueCounts.contains(QStringLiteral("戊")));
    EXPECT_EQ(t.AuthorIssueCounts.value(QStringLiteral("甲")), 3);
    EXPECT_EQ(keysOf(t.CurrentAuthors),
              QStringList({QStringLiteral("甲"), QStringLiteral("戊"), QStringLiteral("乙")}));
    EXPECT_EQ(t.AuthorSources.value(QStringLiteral("甲")), QStringLiteral("cur"));
    EXPECT_TRUE(t.MatchSources.contains(QStringLiteral("cur")));
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("[匹配]2025004-cur.txt")));
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("[匹配]2025001-a.txt")));
    EXPECT_EQ(model::CurrentIssueIndex(), 3);

    // With only "匹配" and "统计" chosen there is no extra pass.
    OddsMatchTables t2;
    EXPECT_EQ(stats::CollectOddsMatches(t2, 0, 2, out_, false, 3), 8);
    EXPECT_TRUE(t2.CurrentAuthors.isEmpty());
    EXPECT_FALSE(t2.Tuple(3, QStringLiteral("甲")).has_value());
}

TEST_F(OddsMatchCollect, EmptyRangeTouchesNothing) {
    select(1);
    OddsMatchTables t;
    Recorder rec;
    EXPECT_EQ(stats::CollectOddsMatches(t, 2, 1, out_, false, 63, rec.hooks()), 0);
    EXPECT_TRUE(rec.calls.isEmpty());
    EXPECT_TRUE(t.MatchTuples.isEmpty());
    EXPECT_EQ(t.SavedIssueIndex, -1);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());
}

TEST_F(OddsMatchCollect, SecondOddsKindThenStandardOddsRestored) {
    // Both odds files carry the same time, as files copied together do.
    namespace fs = std::filesystem;
    const QString folder = root_ + QStringLiteral("toto-2025001/");
    fs::last_write_time(
        (folder + QStringLiteral("toto-2025001-willhill.txt")).toStdString(),
        fs::last_write_time((folder + QStringLiteral("toto-2025001-odds.txt")).toStdString()));
    select(0);
    ASSERT_FLOAT_EQ(model::RecordAt(0)->Odds(0, 0), 1.5f);
    OddsMatchTables t;
    stats::CollectOddsMatches(t, 0, 0, out_, true, 1);
    // Read with the reversed willhill odds: "3" is the third choice.
    EXPECT_EQ(tupleOf(t, 0, QStringLiteral("甲")), (HitTuple{14, 0, 0, 14, 0, 0, 0}));
    // The current issue is back with its standard odds and their order.
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_FLOAT_EQ(model::RecordAt(0)->Odds(0, 0), 1.5f);
    EXPECT_EQ(model::RecordAt(0)->OddsChoices(0, 0), 0);
}

TEST_F(OddsMatchCollect, ReadFailureEndsPassAndRestores) {
    select(2);
    OddsMatchTables t;
    Recorder rec;
    stats::OddsMatchHooks hooks = rec.hooks();
    hooks.readLines = [](const QString& path, bool* ok) {
        if (path.endsWith(QStringLiteral("c.zsm"))) {
            *ok = false;
            return QStringList();
        }
        return text::readLines(path, ok);
    };
    try {
        stats::CollectOddsMatches(t, 0, 2, out_, true, 63, hooks);
        FAIL() << "the read failure was not reported";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 75);
    }
    // The tables as far as they were filled; the current issue, its odds and the progress back.
    EXPECT_EQ(t.MatchTuples.size(), 5);
    EXPECT_TRUE(t.Tuple(1, QStringLiteral("乙")).has_value());
    EXPECT_FALSE(t.Tuple(1, QStringLiteral("丁")).has_value());
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    EXPECT_EQ(model::RecordAt(2)->OddsChoices(0, 0), 0);
    EXPECT_EQ(rec.calls.last(), QStringLiteral("stop"));
}

TEST_F(OddsMatchCollect, WriteFailureIsReported) {
    select(0);
    const QString notAFolder = tmp_.path() + QStringLiteral("/file");
    ASSERT_TRUE(text::writeTextAtomic(notAFolder, QStringLiteral("x")));
    OddsMatchTables t;
    EXPECT_THROW(stats::CollectOddsMatches(t, 0, 0, notAFolder + QStringLiteral("/"), false, 1), vb::Error);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    // Without "匹配" nothing is written, so the same folder does no harm.
    OddsMatchTables t2;
    EXPECT_EQ(stats::CollectOddsMatches(t2, 0, 0, notAFolder + QStringLiteral("/"), false, 2), 3);
}

TEST_F(OddsMatchCollect, SingleFileGuards) {
    OddsMatchTables t;
    const QString file = root_ + QStringLiteral("toto-2025001/a.zsm");
    EXPECT_EQ(stats::CollectMatchFile(t, 7, file, out_, false, 1), 0);
    EXPECT_EQ(stats::CollectMatchFile(t, -1, file, out_, false, 1), 0);
    EXPECT_EQ(stats::CollectMatchFile(t, 0, root_ + QStringLiteral("toto-2025001/none.zsm"), out_, false, 1),
              0);
    EXPECT_TRUE(t.MatchSources.isEmpty());
    EXPECT_EQ(stats::OddsMatchBaseName(QStringLiteral("x.zsm.ZSM.Zsm")), QStringLiteral("x.Zsm"));
    EXPECT_EQ(stats::MatchFilePath(out_, 2025001, QStringLiteral("x.ZSM")),
              out_ + QStringLiteral("[匹配]2025001-x.txt"));
}

}  // namespace test_odds_match_collect
