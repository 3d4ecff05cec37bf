// The cover panel's engine: cover counts against a brute-force count, prizes, the cover list,
// the selection for an export, the export files byte for byte (names, "*" at open matches,
// duplicates, the 40,000-record buffer, replaced old files, failed writes) and the check of
// media files against a result.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/BetCodes.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/cover/CoverEngine.h"

namespace test_cover_engine {

using namespace cover;

namespace {

// Media lines "m<i> TAB a<i> TAB items" with masks from a fixed pseudo-random walk; a mask
// of 7 is rare so that counts stay apart.
struct Fixture {
    std::vector<model::MaskItems> media;
    QByteArray text;
};

Fixture makeMedia(int count, uint32_t seed) {
    Fixture f;
    uint32_t x = seed;
    for (int i = 0; i < count; ++i) {
        model::MaskItems m{};
        QStringList items;
        for (int k = 0; k < 14; ++k) {
            x = x * 1103515245u + 12345u;
            const uint32_t r = (x >> 16) % 10;
            m[size_t(k)] = model::ResultMask(r < 3   ? 1 << r
                                             : r < 9 ? (r == 3   ? 3
                                                        : r == 4 ? 5
                                                        : r == 5 ? 6
                                                                 : 1 << (r % 3))
                                                     : 7);
            items << model::MaskTable(m[size_t(k)]).Text;
        }
        f.media.push_back(m);
        f.text +=
            QStringLiteral("m%1\ta%1\t").arg(i).toUtf8() + items.join(QLatin1Char('-')).toUtf8() + "\r\n";
    }
    return f;
}

// Whether the media admits the sub-bet `code` over `games`.
bool admits(const model::MaskItems& m, const std::vector<int32_t>& games, int32_t code) {
    for (size_t p = games.size(); p-- > 0; code /= 3)
        if (!(m[size_t(games[p])] & (1 << (code % 3)))) return false;
    return true;
}

// A state by hand: all 14 matches, `selected` codes of count 1 from code 0 on, the rest 0.
CoverState handState(int32_t selected) {
    CoverState s;
    for (int32_t m = 0; m < 14; ++m) s.CoverGames.push_back(m);
    s.CoverMap.assign(size_t(model::kStakeCount), 0);
    for (int32_t i = 0; i < selected; ++i) s.CoverMap[size_t(i)] = 1;
    s.CoverCountBets = {model::kStakeCount - selected, selected};
    s.CoverExcluded = {true, false};
    s.CoverTotalBets = float(selected);
    return s;
}

}  // namespace

TEST(CoverEngine, CountsEqualABruteForceCountAndTheListFollowsThem) {
    QTemporaryDir tmp;
    const Fixture a = makeMedia(40, 7), b = makeMedia(25, 99);
    const QString fa = tmp.path() + QStringLiteral("/a.txt"), fb = tmp.path() + QStringLiteral("/b.txt");
    testing_support::putBytes(fa, a.text);
    testing_support::putBytes(fb, b.text + "not a media line\r\n");
    const std::vector<int32_t> games = {8, 0, 3, 13, 5, 6, 10, 1, 2};  // box order, not ascending
    CoverState s;
    int32_t started = 0;
    QStringList captions;
    CoverHooks h;
    h.start = [&](int32_t n, const QString& c) {
        ++started;
        captions << c;
    };
    ASSERT_TRUE(CoverRun(s, {fa, fb, tmp.path() + QStringLiteral("/gone.txt")}, games, 65, h));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("媒体拆分"), QStringLiteral("覆盖分析")}));
    ASSERT_EQ(s.CoverMap.size(), 19683u);
    EXPECT_EQ(s.CoverOpenGames, (std::vector<int32_t>{4, 7, 9, 11, 12}));
    std::vector<model::MaskItems> all = a.media;
    all.insert(all.end(), b.media.begin(), b.media.end());
    double total = 0;
    for (const auto& m : all) {
        double bets = 1;
        for (int32_t g : games) bets *= model::MaskCount[m[size_t(g)]];
        total += bets;
    }
    EXPECT_FLOAT_EQ(s.CoverTotalBets, float(total));
    std::vector<int32_t> hist(s.CoverCountBets.size(), 0);
    for (int32_t code = 0; code < 19683; ++code) {
        int32_t c = 0;
        for (const auto& m : all) c += admits(m, games, code) ? 1 : 0;
        ASSERT_EQ(s.CoverMap[size_t(code)], c) << code;
        ASSERT_LT(size_t(c), hist.size());
        ++hist[size_t(c)];
    }
    EXPECT_EQ(s.CoverCountBets, hist);

    // The list: every count with bets, count 0 unchecked and without a prize (1.3 for 9 games).
    const std::vector<CoverRow> rows = CoverRows(s, false);
    int64_t sum = 0;
    for (const CoverRow& r : rows) {
        sum += r.bets;
        EXPECT_EQ(r.checked, r.count >= 1);
        if (r.count == 0) {
            EXPECT_TRUE(r.prize.isEmpty());
            EXPECT_EQ(RowPrizeValue(r), 5000001.0);
        } else {
            // 1.3 as a single-precision number is 1.2999999523162842.
            EXPECT_EQ(r.prize, QString::number(int64_t(std::floor(total * 1.2999999523162842 / r.count))))
                << r.count;
        }
    }
    EXPECT_EQ(sum, 19683);
    EXPECT_EQ(CheckedBets(rows), 19683 - hist[0]);
    EXPECT_EQ(CoverRows(s, true).front().checked, hist[0] > 0);
}

TEST(CoverEngine, PrizesUseTheirFactorAndAFailedRunLeavesNoAnalysis) {
    EXPECT_EQ(CoverPrize(1000.0f, 14, 3), 303);  // 910.00003 / 3
    EXPECT_EQ(CoverPrize(1000.0f, 13, 3), 433);  // 1299.99995 / 3
    // The factors are single-precision: 10 x 1.3 comes to 12.9999995, not 13.
    EXPECT_EQ(CoverPrize(10.0f, 13, 1), 12);
    // All 3^14 bets once: 4782969 x 0.91 = 4352501.79, over 7: 621785.97.
    EXPECT_EQ(CoverPrize(4782969.0f, 14, 1), 4352501);
    EXPECT_EQ(CoverPrize(4782969.0f, 14, 7), 621785);
    EXPECT_EQ(CoverPrize(1000.0f, 9, 0), 0);
    QTemporaryDir tmp;
    const QString f = tmp.path() + QStringLiteral("/a.txt");
    // Every media leaves match 1 open: no sub-bet over it.
    testing_support::putBytes(f, "m\ta\t?-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    CoverState s;
    s.CoverCountBets = {5};  // an earlier analysis
    EXPECT_FALSE(CoverRun(s, {f}, {0, 1}, 1));
    EXPECT_FALSE(s.hasAnalysis());
    EXPECT_EQ(s.CoverGames, (std::vector<int32_t>{0, 1}));
    // Stopped after the first file.
    testing_support::putBytes(f, "m\ta\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    CoverHooks h;
    h.stopped = [] { return true; };
    EXPECT_FALSE(CoverRun(s, {f, f}, {0, 1}, 2, h));
    EXPECT_FALSE(s.hasAnalysis());
    EXPECT_FALSE(CoverRun(s, {}, {0}, 0));
    EXPECT_FALSE(CoverRun(s, {f}, {}, 0));
}

TEST(CoverEngine, SeparateExportNamesAndBytes) {
    QTemporaryDir tmp;
    CoverState s;
    s.CoverGames = {2, 0};  // match 3 is the most significant digit
    s.CoverOpenGames = OpenGamesOf(s.CoverGames);
    s.CoverMap = {1, 3, 0, 1, 3, 3, 0, 0, 1};
    s.CoverCountBets = {3, 3, 0, 3};
    s.CoverTotalBets = 100;
    std::vector<CoverRow> rows = CoverRows(s, false);
    ASSERT_EQ(rows.size(), 3u);  // counts 0, 1, 3
    rows[0].checked = false;
    EXPECT_EQ(BuildCoverSelection(s, rows), 2);
    EXPECT_EQ(s.CoverExcluded, (std::vector<bool>{true, false, false, false}));

    const QString path = tmp.path() + QStringLiteral("/x.txt");
    EXPECT_EQ(CoverFileName(s, path, 1), tmp.path() + QStringLiteral("/x_1_129(3).txt"));
    EXPECT_EQ(CoverFileName(s, path, 0), tmp.path() + QStringLiteral("/x_0_∞(3).txt"));
    EXPECT_EQ(CoverFileName(s, tmp.path() + QStringLiteral("/a.b.txt"), 3),
              tmp.path() + QStringLiteral("/a_3_43(3).b.txt"));
    EXPECT_EQ(CoverFileName(s, tmp.path() + QStringLiteral("/plain"), 3),
              tmp.path() + QStringLiteral("/plain_3_43(3)"));

    CoverExportResult r = ExportCoverBets(s, path, 1, false);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.written, 3);
    // Codes 0, 3, 8 over (match 3, match 1): 33, 13, 00.
    EXPECT_EQ(testing_support::fileBytes(tmp.path() + QStringLiteral("/x_1_129(3).txt")),
              QByteArray("3*3***********\r\n"
                         "3*1***********\r\n"
                         "0*0***********\r\n"));
    // Duplicates kept: count 3 written three times each, count 0 gives an empty file.
    r = ExportCoverBets(s, path, 3, true);
    EXPECT_EQ(r.written, 9);
    EXPECT_EQ(testing_support::fileBytes(tmp.path() + QStringLiteral("/x_3_43(3).txt")).left(48),
              QByteArray("1*3***********\r\n1*3***********\r\n1*3***********\r\n"));
    r = ExportCoverBets(s, path, 0, true);
    EXPECT_EQ(r.written, 0);
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/x_0_∞(3).txt")));
    EXPECT_EQ(QFileInfo(tmp.path() + QStringLiteral("/x_0_∞(3).txt")).size(), 0);

    // Merged: counts 1 and 3, in code order.
    r = ExportMergedCoverBets(s, path, false);
    EXPECT_EQ(r.written, 6);
    EXPECT_EQ(testing_support::fileBytes(path).size(), 96);
    EXPECT_EQ(testing_support::fileBytes(path).left(32), QByteArray("3*3***********\r\n1*3***********\r\n"));
}

TEST(CoverEngine, MergedExportWritesWholeBuffersAndReplacesOldFiles) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/m.txt");
    testing_support::putBytes(path, QByteArray(700000, 'z'));
    CoverState s = handState(40000);
    CoverExportResult r = ExportMergedCoverBets(s, path, false);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.written, 40000);
    EXPECT_EQ(r.writes, 1);
    const QByteArray bytes = testing_support::fileBytes(path);
    EXPECT_EQ(bytes.size(), 640000);
    EXPECT_EQ(bytes.left(16), QByteArray("33333333333333\r\n"));
    EXPECT_EQ(bytes.indexOf('z'), -1);
    s = handState(40001);
    r = ExportMergedCoverBets(s, path, false);
    EXPECT_EQ(r.writes, 2);
    EXPECT_EQ(QFileInfo(path).size(), 640016);

    // A write that fails keeps the old file and says so.
    for (const text::WriteStage stage : testing_support::kWriteStages) {
        testing_support::WriteFaultScope faults(stage, QStringLiteral("m.txt"));
        r = ExportMergedCoverBets(s, path, false);
        EXPECT_FALSE(r.ok) << testing_support::stageName(stage);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(r.written, 0);
    }
    EXPECT_EQ(QFileInfo(path).size(), 640016);
}

// A failed export of the cover sets names the file and the reason, at every step of the write,
// for the merged set and for the set of one hit count.
TEST(CoverEngine, AFailedExportNamesTheFileAndTheReason) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/m.txt");
    const CoverState s = handState(100);
    for (const bool merged : {true, false}) {
        const QString target = merged ? path : CoverFileName(s, path, 1);
        for (const text::WriteStage stage : testing_support::kWriteStages) {
            testing_support::WriteFaultScope faults(stage, QStringLiteral("m"));
            const CoverExportResult r = merged ? ExportMergedCoverBets(s, path, false) : ExportCoverBets(s, path, 1, false);
            EXPECT_FALSE(r.ok) << testing_support::stageName(stage);
            EXPECT_EQ(r.error, QStringLiteral("导出覆盖集合失败：") + QDir::toNativeSeparators(target) +
                                   QStringLiteral("（写入中断）"))
                << merged << " " << testing_support::stageName(stage);
        }
    }
}

TEST(CoverEngine, MediaCheckCountsFullHitsPerFile) {
    QTemporaryDir tmp;
    const QString f1 = tmp.path() + QStringLiteral("/1.txt"), f2 = tmp.path() + QStringLiteral("/2.txt");
    testing_support::putBytes(f1,
                              "a\tx\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                              "b\tx\t31-1-0-3-1-0-3-1-0-3-1-0-3-0\r\n"
                              "c\tx\t0-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    testing_support::putBytes(f2, "nothing here\r\n");
    const std::optional<model::Stake> result = model::Str2WildStake(u"3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    ASSERT_TRUE(result);
    std::vector<std::optional<int32_t>> cells;
    const auto cell = [&](int j, const std::optional<int32_t>& hits) {
        cells.resize(size_t(j) + 1);
        cells[size_t(j)] = hits;
    };
    // Matches 1 and 2: a and b admit both, c misses match 1.
    EXPECT_EQ(MediaCheck({f1, f2}, *result, {0, 1}, 4, {}, cell), 2);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], std::optional<int32_t>(2));
    EXPECT_FALSE(cells[1]);
    // Match 14 too: b misses it.
    EXPECT_EQ(MediaCheck({f1}, *result, {0, 1, 13}, 3, {}, cell), 1);
    // A "*" in the result is a miss for every media.
    const std::optional<model::Stake> open = model::Str2WildStake(u"*-1-0-3-1-0-3-1-0-3-1-0-3-1");
    EXPECT_EQ(MediaCheck({f1}, *open, {0}, 3, {}, cell), 0);
    EXPECT_EQ(cells[0], std::optional<int32_t>(0));
}

TEST(CoverEngine, AFailedMediaCheckReachesTheCallerWithoutASum) {
    QTemporaryDir tmp;
    const QString f = tmp.path() + QStringLiteral("/1.txt");
    testing_support::putBytes(f,
                              "a\tx\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                              "b\tx\t31-1-0-3-1-0-3-1-0-3-1-0-3-0\r\n");
    const std::optional<model::Stake> result = model::Str2WildStake(u"3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    ASSERT_TRUE(result);
    // Cells of an earlier check are on screen; the error comes while the 2nd file is counted.
    std::vector<std::optional<int32_t>> cells(3, std::optional<int32_t>(7));
    const auto cell = [&](int j, const std::optional<int32_t>& hits) { cells[size_t(j)] = hits; };
    CoverHooks h;
    bool stopped = false;
    h.stop = [&] { stopped = true; };
    h.progress = [](int32_t v) {
        if (v > 2) throw vb::Error(6, "test", "溢出");
    };
    try {
        MediaCheck({f, f, f}, *result, {0, 1}, 6, h, cell);
        ADD_FAILURE() << "the check ended as if it had finished";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description, QStringLiteral("溢出"));
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(cells[0], std::optional<int32_t>(2));  // done before the error
    EXPECT_FALSE(cells[1]);                          // the failed file shows no count
    EXPECT_EQ(cells[2], std::optional<int32_t>(7));  // never reached
}

}  // namespace test_cover_engine
