// The fast paths of the single-bet sets against the code they replaced: the plain loader that
// packs a line of 14 ASCII characters straight from its bytes, and the pair merges that join
// rows of masks. Both must give exactly what the old line-by-line code gave.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "model/StakeFiles.h"
#include "model/StakeLines.h"
#include "model/cStakeLite.h"
#include "model/cStakeSet.h"

namespace test_stake_fast_paths {

using namespace model;

// The plain loader as it was: every CR LF line through the line reader, every bet through
// AddStake.
cStakeSet oldLoad(const QString& path, StakeLoadReport& r) {
    r = StakeLoadReport{};
    cStakeSet set;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return set;
    r.found = true;
    const StakeLineWalk walk = ForEachStakeLine(f, [&](const char* line, qsizetype len) {
        ++r.linesRead;
        Stake s;
        if (ReadStakeLine(line, len, s)) {
            set.AddStake(s);
            ++r.betsAdded;
        } else {
            ++r.linesSkipped;
        }
        return true;
    });
    r.lastLineDropped = walk.lastLineDropped;
    if (!walk.failed) set.setFilename(path);
    return set;
}

char gbkLead(std::mt19937& g) { return char(0x81 + g() % 0x7E); }
char gbkTrail(std::mt19937& g) {
    const int t = 0x40 + int(g() % 0xBE);
    return char(t == 0x7F ? 0x80 : t);
}

// Lines of every kind the reader meets: 14 and 27 characters of results and other bytes,
// lines of 14 or 15 bytes holding a two-byte character anywhere (the last two bytes too),
// full-width digits, odd lengths, lone high bytes, bare LF and CR, blank lines, and a last
// line without its CR LF.
QByteArray awkwardLines(unsigned seed, int lines) {
    std::mt19937 g(seed);
    const char results[] = "3103103103*?2a 0";
    QByteArray out;
    for (int i = 0; i < lines; ++i) {
        QByteArray line;
        const unsigned kind = g() % 20;
        if (kind < 9) {  // 14 characters, mostly results
            for (int m = 0; m < 14; ++m) line += g() % 8 ? "310"[g() % 3] : results[g() % 16];
        } else if (kind < 11) {  // 27 characters, results between separators
            for (int m = 0; m < 14; ++m) {
                if (m) line += g() % 2 ? '-' : ',';
                line += results[g() % 16];
            }
        } else if (kind < 14) {  // 14 or 15 bytes with one two-byte character
            const int len = 14 + int(g() % 2);
            const int at = g() % 3 == 0 ? len - 2 : int(g() % unsigned(len - 1));
            for (int b = 0; b < len; ++b) {
                if (b == at) {
                    line += gbkLead(g);
                    line += gbkTrail(g);
                    ++b;
                } else {
                    line += "310"[g() % 3];
                }
            }
        } else if (kind == 14) {  // full-width digits
            for (int m = 0; m < 14; ++m) line += g() % 2 ? "\xA3\xB3" : "\xA3\xB1";
        } else if (kind == 15) {  // one lone high byte among 14
            for (int m = 0; m < 14; ++m) line += "310"[g() % 3];
            line[int(g() % 14)] = char(0x80 + g() % 0x80);
        } else if (kind == 16) {  // blank
        } else {                  // any length, any bytes but line ends
            const int len = int(g() % 32);
            for (int b = 0; b < len; ++b) {
                char c = char(g() % 256);
                if (c == '\r' || c == '\n') c = '3';
                line += c;
            }
        }
        out += line;
        const unsigned end = g() % 40;
        out += end == 0 ? "\n" : end == 1 ? "\r" : "\r\n";
    }
    out += "31031031031031";  // no line end
    return out;
}

TEST(StakeFastPaths, PlainLoaderKeepsTheBetsAndCountsOfTheOldReader) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        QByteArray bytes;
    } files[] = {
        {"awkward lines", awkwardLines(7, 20000)},
        {"awkward lines, other seed", awkwardLines(99, 5000)},
        {"one plain line", QByteArray("31031031031031\r\n")},
        {"one open line", QByteArray("*?a 2310310310\r\n")},
        {"empty", QByteArray()},
    };
    int n = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        const QString path = dir.path() + QStringLiteral("/%1.txt").arg(n++);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file.bytes);
        f.close();
        StakeLoadReport oldReport, newReport;
        const cStakeSet want = oldLoad(path, oldReport);
        const cStakeSet got = LoadStakeSet(path, &newReport);
        EXPECT_EQ(got.Filename(), want.Filename());
        EXPECT_EQ(newReport.found, oldReport.found);
        EXPECT_EQ(newReport.linesRead, oldReport.linesRead);
        EXPECT_EQ(newReport.betsAdded, oldReport.betsAdded);
        EXPECT_EQ(newReport.linesSkipped, oldReport.linesSkipped);
        EXPECT_EQ(newReport.lastLineDropped, oldReport.lastLineDropped);
        ASSERT_EQ(got.TotalCount(), want.TotalCount());
        EXPECT_EQ(got.StakeCount(), want.StakeCount());
        int differences = 0;
        for (int32_t i = 1; i <= want.TotalCount() && differences < 5; ++i)
            if (got.record(i) != want.record(i)) {
                const auto hex = [](const PackedStake& p) {
                    return QByteArray(reinterpret_cast<const char*>(p.data()), 4).toHex().toStdString();
                };
                ADD_FAILURE() << "bet " << i << ": record " << hex(got.record(i)) << " instead of "
                              << hex(want.record(i));
                ++differences;
            }
    }
}

// The merge as it was: per match, a value other than 3 adds the mask of its outcome (value & 3).
MaskItems oldMerge(const LiteStake& a, const LiteStake& b) {
    MaskItems out{};
    for (int m = 0; m < kMatches; ++m) {
        std::uint8_t v = 0;
        if (a[m] != 3) v |= static_cast<std::uint8_t>(OutcomeMask[a[m] & 3]);
        if (b[m] != 3) v |= static_cast<std::uint8_t>(OutcomeMask[b[m] & 3]);
        out[m] = v;
    }
    return out;
}

TEST(StakeFastPaths, PairMergesKeepTheMasksAndOrderOfTheOldLoops) {
    std::mt19937 g(5);
    // Mostly results and open matches, now and then a value from outside 0..3.
    const std::int32_t odd[] = {4, 5, 6, 7, 8, 11, 128, 255};
    for (const int n : {0, 1, 2, 3, 17, 250}) {
        SCOPED_TRACE(n);
        cStakeLite set;
        for (int i = 0; i < n; ++i) {
            std::int32_t v[kMatches];
            for (auto& x : v) x = g() % 10 ? std::int32_t(g() % 4) : odd[g() % 8];
            set.AddStake(v);
        }
        std::vector<MaskItems> all, seq;
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) all.push_back(oldMerge(set.at(i), set.at(j)));
        for (int i = 2; i <= n; ++i) seq.push_back(oldMerge(set.at(i - 1), set.at(i)));

        EXPECT_TRUE(set.Stakes2Merge() == all);
        EXPECT_TRUE(set.Stakes2MergeSequ() == seq);
        std::vector<MaskItems> visited;
        EXPECT_EQ(set.ForEachMergedPair([&](const MaskItems& m) {
            visited.push_back(m);
            return true;
        }),
                  std::int64_t(all.size()));
        EXPECT_TRUE(visited == all);
        visited.clear();
        set.ForEachMergedSequPair([&](const MaskItems& m) {
            visited.push_back(m);
            return true;
        });
        EXPECT_TRUE(visited == seq);
        for (int i = 1; i < n; ++i)
            EXPECT_EQ(cStakeLite::MergeStakes(set.at(i), set.at(1)), oldMerge(set.at(i), set.at(1)));
    }
}

}  // namespace test_stake_fast_paths
