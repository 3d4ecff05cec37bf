// The single-bet set filter writes, byte for byte, what the bet-set reader and the hit rule
// give bet by bet: over a file of every seventh bet of the whole space with odd lines mixed in
// (open results, separators, GBK text, bare LF ends, blank lines, a last line without its end).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/StakeFiles.h"
#include "platform/text/TextFile.h"
#include "tools/batchfilter/SingleBetFilterEngine.h"
#include "tools/select/CorvelFilterEngine.h"

namespace test_corvel_filter_bytes {

using namespace selecttool;

namespace {

QByteArray mixedFile() {
    QByteArray b;
    char line[14];
    for (model::StakeCode c = 0; c < model::kStakeCount; c += 7) {
        model::Code2StakeChars(c, line);
        b.append(line, 14);
        b.append("\r\n");
        if (c % 50001 == 0) {
            b.append("3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");                     // 27 characters
            b.append("31*310#3103?0\r\n");                                   // 13: no bet
            b.append("31*3103103103#\r\n");                                  // open matches
            b.append("\r\n");                                                // blank
            b.append("31031031031031\n");                                    // bare LF
            b.append("310310310310310\r\n");                                 // 15: no bet
            b.append(text::toGbk(QStringLiteral("胜平负31031031031\r\n")));  // GBK, 14 characters
            b.append("3x1x0x3x1x0x3x1x0x3x1x0x3x1\r\n");
        }
    }
    b.append("31031031031031");  // no line end: not read
    return b;
}

// What the filter wrote before it tested the bytes itself: the set as the reader loads it,
// each bet counted with the hit rule and written as its results.
QByteArray expectedLines(const QString& path, const CorvelCondition& cond, int32_t& read) {
    const model::cStakeSet set = model::LoadStakeSet(path);
    static const char kDigit[4] = {'3', '1', '0', '*'};
    QByteArray out;
    read = set.TotalCount();
    for (int32_t k = 1; k <= read; ++k) {
        const model::Stake bet = model::cStakeSet::unpack(set.record(k));
        const int32_t hits = batchfilter::SingleBetHits(cond.pattern, bet);
        if ((hits >= cond.min && hits <= cond.max) == (cond.type == 1)) continue;
        for (int m = 0; m < 14; ++m) out.append(kDigit[bet[size_t(m)] & 3]);
        out.append("\r\n");
    }
    return out;
}

}  // namespace

TEST(CorvelFilterBytes, SameBytesAsTheBetByBetPath) {
    QTemporaryDir dir;
    const QString in = dir.path() + "/bets.txt";
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mixedFile());
    }
    struct Case {
        QString combo, range;
        bool remove;
    } cases[] = {
        {QStringLiteral("310-310-31-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("8,11"), false},
        {QStringLiteral("310-310-31-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("8,11"), true},
        {QStringLiteral("1-0-3-10-30-31-*-?-310-1-0-3-1-0"), QStringLiteral("0,4"), false},
        {QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"), QStringLiteral("14,14"), false},
        {QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"), QStringLiteral("9,3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.combo + " " + c.range + (c.remove ? " remove" : "")).toStdString());
        CorvelCondition cond;
        ASSERT_TRUE(GetFilterCondition(c.combo, c.range, c.remove, cond));
        int32_t read = 0;
        const QByteArray want = expectedLines(in, cond, read);
        const QString out = dir.path() + "/out/";
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const CorvelFileResult r = FilterStakeFile(in, cond, out);
        EXPECT_EQ(r.read, read);
        EXPECT_EQ(r.kept, want.size() / 16);
        EXPECT_EQ(r.outPath, out + QStringLiteral("bets(%1\u2192%2).txt").arg(read).arg(want.size() / 16));
        QFile f(r.outPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray got = f.readAll();
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want);
    }
}

}  // namespace test_corvel_filter_bytes
