// The file-writing matching engines on one small fixture issue, compared byte for byte with
// the frozen result files under fixtures/matchfiles/expected.
//
// Issue 2025001: results 3-1-0 repeated; odds order 3, 1, 0 on matches 1-7 and 0, 1, 3 on
// matches 8-14. One media file 早报.zsm (an "E|" and an "S|" line, a blank line, six media,
// one repeated); a 4定4胆 table of 14 lines and a 3定3胆 table of 10 (each with a line that
// holds no pattern, a "相似" line, the 4定4胆 one a "连续" line), an any-match table, an
// extended table with its line 3 marked, and three single-bet tables. Sorting is on, the
// extended run asks for the split files.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "model/IssueRecord.h"
#include "model/OutcomeTable.h"
#include "model/StakeFiles.h"
#include "platform/text/TextFile.h"
#include "stats/FixedBankerMatch.h"
#include "stats/MatchTableFiles.h"
#include "stats/StakeTableScorer.h"
#include "support/TestSupport.h"

namespace test_match_golden {

QString fixture(const QString& rel) { return testing_support::fixture(QStringLiteral("matchfiles/") + rel); }

// The fixture issue as the main window would hand it over.
model::IssueRecord fixtureIssue() {
    model::IssueRecord r;
    r.Issue = 2025001;
    for (int m = 0; m < 14; ++m) r.Results.push_back(m % 3);
    r.OddsChoices.dim(14);
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) r.OddsChoices(k, m) = m < 7 ? k : 2 - k;
    return r;
}

// Relative path -> bytes of every file under the folder.
std::map<QString, QByteArray> treeOf(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = text::readBytes(path);
    }
    return files;
}

TEST(MatchGolden, EveryResultFileOfTheFixtureIssue) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString out = tmp.path() + QStringLiteral("/out");  // no final separator: the engines add one
    ASSERT_TRUE(QDir().mkpath(out));
    const model::IssueRecord issue = fixtureIssue();
    const QString media = fixture(QStringLiteral("input/早报.zsm"));

    stats::BankerMatchState banker;
    banker.Reset();
    stats::InsertionOrderedMap<QString, int32_t> authors;
    authors[QStringLiteral("甲")] = model::PackBase15({3, 9, 5, 7, 0, 0, 0});
    authors[QStringLiteral("乙")] = model::PackBase15({14, 0, 4, 4, 0, 0, 0});
    const auto table4 =
        stats::MatchConditionTable::FromText(text::readText(fixture(QStringLiteral("input/table4.txt"))));
    const auto table3 =
        stats::MatchConditionTable::FromText(text::readText(fixture(QStringLiteral("input/table3.txt"))));
    EXPECT_EQ(stats::FixedBankerMatch4(media, out, table4, issue, banker), 0);
    EXPECT_EQ(stats::FixedBankerMatch3(media, out, table3, issue, banker, authors), 0);

    const auto any =
        stats::MatchConditionTable::FromText(text::readText(fixture(QStringLiteral("input/any.txt"))));
    EXPECT_EQ(stats::AnyMatchFile(media, out, any, issue), 0);
    const auto ext =
        stats::MatchConditionTable::FromText(text::readText(fixture(QStringLiteral("input/ext.txt"))));
    ASSERT_EQ(ext.MarkedIndex(), 2);
    EXPECT_EQ(stats::ExtMatchFile(media, out, ext, ext.MarkedIndex(), 4, 1, issue), 0);

    std::vector<model::cStakeSet> sets;
    for (const char* name : {"input/stake1.txt", "input/stake2.txt", "input/stake3.txt"})
        sets.push_back(model::LoadStakeSet(fixture(QString::fromLatin1(name))));
    const stats::StakeTableScorer scorer(sets);
    EXPECT_EQ(
        stats::SingleMatchFile(media, out, scorer,
                               {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}, issue),
        0);

    const auto got = treeOf(out);
    if (const QByteArray keep = qgetenv("QC_GOLDEN_KEEP"); !keep.isEmpty()) {
        for (const auto& [rel, bytes] : got) {
            const QString target = QString::fromUtf8(keep) + u'/' + rel;
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    const auto want = treeOf(fixture(QStringLiteral("expected")));
    ASSERT_FALSE(want.empty());
    std::vector<QString> gotNames, wantNames;
    for (const auto& e : got) gotNames.push_back(e.first);
    for (const auto& e : want) wantNames.push_back(e.first);
    EXPECT_EQ(gotNames, wantNames);
    for (const auto& [rel, bytes] : want) {
        const auto it = got.find(rel);
        if (it == got.end()) continue;
        EXPECT_EQ(text::fromGbk(it->second), text::fromGbk(bytes)) << rel.toStdString();
        EXPECT_EQ(it->second, bytes) << rel.toStdString();
    }
}

}  // namespace test_match_golden
