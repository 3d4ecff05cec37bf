// The batch statistics keep each history issue's media once for all targets: every target
// judged with the kept media gives the same table, counts and condition texts as the plain
// history pass that reads the folders again, over a history with the awkward cases (an
// author with two media of one class in an issue, "(保满)" authors, several bet-count classes,
// other media names, an issue without result, a second media file, lines that are no media).
#include "OmbrastFixture.h"
#include "tools/hithistory/ombrast/HistoryMediaCache.h"
#include "tools/hithistory/ombrast/OmbrastClassTables.h"
#include "tools/hithistory/ombrast/RangeScan.h"

namespace test_ombrast_batch_history {

using namespace ombrast;
using ombrast_fixture::IssueData;

const char* const kResult[14] = {"3", "1", "0", "3", "1", "0", "3", "1", "0", "3", "1", "0", "3", "1"};

// A media line of `hits` hits against the fixture's result; `wide` picks two results in
// the first match (two bets, another bet-count class).
QString mediaLine(const QString& name, const QString& author, int hits, bool wide) {
    QStringList items;
    for (int m = 0; m < 14; ++m) {
        const QString r = QString::fromLatin1(kResult[m]);
        const QString miss = r == QStringLiteral("3") ? QStringLiteral("1") : QStringLiteral("3");
        QString item = m < hits ? r : miss;
        if (m == 0 && wide) item = m < hits ? r + QStringLiteral("0") : miss + QStringLiteral("0");
        items << item;
    }
    return name + QLatin1Char('\t') + author + QLatin1Char('\t') + items.join(QLatin1Char('-')) +
           QStringLiteral("\r\n");
}

const std::vector<int32_t> kIssues = {2010001, 2010002, 2010003, 2010004, 2010005, 2010006, 2010007};

class OmbrastBatchHistoryTest : public ombrast_fixture::OmbrastDataTest {
protected:
    void SetUp() override {
        OmbrastDataTest::SetUp();
        QFile::remove(app::SideFile(QStringLiteral("Filter.txt")));
        const QStringList authors = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙(保满)"),
                                     QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("戊")};
        for (size_t i = 0; i < kIssues.size(); ++i) {
            const int32_t issue = kIssues[i];
            IssueData data;
            if (issue == 2010003) data.result.clear();  // no result: no part in any history
            writeIssue(issue, data);
            QString text;
            for (int a = 0; a < int(authors.size()); ++a) {
                const int hits = int((i * 3 + size_t(a) * 5) % 15);
                const bool wide = (i + size_t(a)) % 3 == 0;
                const QString name = a == 1 && i % 2 ? QStringLiteral("别报") : QStringLiteral("媒体");
                text += mediaLine(name, authors[a], hits, wide);
            }
            // 丁 twice in one class in every other issue: no part for that issue.
            if (i % 2 == 0)
                text += mediaLine(QStringLiteral("媒体"), QStringLiteral("丁"), 4, (i + 4) % 3 == 0);
            text += QStringLiteral("不是媒体\r\n\r\n");
            writeMedia(issue, QStringLiteral("m.txt"), text);
            if (i == 3)
                writeMedia(issue, QStringLiteral("n.txt"),
                           mediaLine(QStringLiteral("媒体"), QStringLiteral("己"), 11, false));
            if (i == 5)
                writeMedia(issue, QStringLiteral("n.txt"),
                           mediaLine(QStringLiteral("媒体"), QStringLiteral("己"), 7, false));
        }
        listIssues(kIssues);
        LoadClassTables(false, false);
        model::AmountClassTable = {{1, 1}, {2, 4782969}};
    }
    static RangeSettings settings() {
        RangeSettings s;
        s.MinIssues = 1;
        s.MinLevel = 0;
        s.SinglePercent = 20;
        s.TotalPercent = 60;
        return s;
    }
};

TEST_F(OmbrastBatchHistoryTest, KeptMediaJudgeLikeThePlainPass) {
    struct Case {
        const char* what;
        std::function<void(RangeSettings&)> change;
    };
    const Case cases[] = {
        {"plain", [](RangeSettings&) {}},
        {"name pattern", [](RangeSettings& s) { s.NamePattern = QStringLiteral("媒体"); }},
        {"hits window, two issues",
         [](RangeSettings& s) {
             s.MinIssues = 2;
             s.HitsWindowOn = true;
             s.HitsMin = 5;
             s.HitsMax = 11;
         }},
        {"offset",
         [](RangeSettings& s) {
             s.OffsetOn = true;
             s.OffsetText = QStringLiteral("0-1");
         }},
    };
    for (const Case& k : cases) {
        RangeSettings s = settings();
        s.MediaRoot = root_;
        k.change(s);
        HistoryMediaCache cache;
        int32_t rows = 0;
        for (size_t t = 1; t < kIssues.size(); ++t) {
            const std::vector<int32_t> issues(kIssues.begin(), kIssues.begin() + ptrdiff_t(t) + 1);
            RangeSettings plainSettings = s, keptSettings = s;
            RangeCheckOutput plain, kept;
            const RangeResultTable a = RangeCheckIssue(issues, plainSettings, plain, {});
            const RangeResultTable b = RangeCheckIssue(issues, keptSettings, kept, {}, {}, &cache);
            const std::string at = std::string(k.what) + " target " + std::to_string(kIssues[t]);
            EXPECT_EQ(a, b) << at;
            EXPECT_EQ(kept.tableText, plain.tableText) << at;
            EXPECT_EQ(kept.ItemRangeText, plain.ItemRangeText) << at;
            EXPECT_EQ(kept.SuperMediaText, plain.SuperMediaText) << at;
            EXPECT_EQ(std::make_tuple(kept.rows, kept.faults, kept.advancedRows, kept.advancedFaults),
                      std::make_tuple(plain.rows, plain.faults, plain.advancedRows, plain.advancedFaults))
                << at;
            rows += plain.rows;
        }
        EXPECT_GE(rows, 8) << k.what;  // the comparison saw tables, not only empty targets
        // Every history issue was loaded once: all issues before the last target.
        EXPECT_EQ(cache.IssuesLoaded(), int32_t(kIssues.size()) - 1) << k.what;
    }
}

}  // namespace test_ombrast_batch_history
