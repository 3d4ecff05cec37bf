/*
 * Checks ExportSuperMedia and ExportSuperCompare by reading back the files they write. Small sets
 * are built by fill, exported into a temporary folder and compared line by line; one large plan is
 * compared byte by byte. The expected text takes each pick string from GetString(1) of the same
 * media, so the tests pin the layout around those strings and not the strings themselves. The
 * failure tests look at the return value, the progress bar and the file on disk together, because
 * an export that fails must neither leave the bar running nor damage an older file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/SuperMedia.h"

namespace SuperMediaTest_unit {

namespace {

// Media by authors "a1".."aN", picking "3" everywhere but in match 1, where odd positions
// pick "3" and even ones "0".
void fill(MediaWorkingSet& ws, int n) {
    // No turn function is set, so no test code runs between two steps of an export.
    ws.Yield = nullptr;
    for (int i = 1; i <= n; ++i) {
        model::MaskItems m{};
        for (auto& x : m) x = 1;
        m[0] = uint8_t(i % 2 ? 1 : 4);  // "3" or "0" in match 1
        model::cQuarnelby q;
        q.setName(QStringLiteral("n%1").arg(i));
        q.setAuthor(QStringLiteral("a%1").arg(i));
        q.setMasks(m);
        ws.AddMedia(q);
    }
}

// Ends each condition and each pair in the comparison plan. Counting it in a plan without
// conditions therefore counts the pairs.
const QString kBel = QStringLiteral(";\a");

}  // namespace

TEST(SuperMediaFile, HeadLinesRangesAndKilledMedia) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    fill(ws, 2);
    ws.Item(2).setKilled(true);  // exported like any other
    // Read from the set instead of being written out, and read after the kill, so the expected
    // lines hold what the export sees.
    const QString c1 = ws.Item(1).GetString(1), c2 = ws.Item(2).GetString(1);
    struct Case {
        QString a, b, first, second;
        QStringList lines;
    };
    const Case cases[] = {
        {QStringLiteral("8-10"),
         QStringLiteral("7-10"),
         QStringLiteral("E|0-33"),
         QStringLiteral("S|0-14"),
         {QStringLiteral("E|0-33"), QStringLiteral("S|0-14"),
          QStringLiteral("Y|a1|") + c1 + QStringLiteral("|8-10|7-10|保留"),
          QStringLiteral("Y|a2|") + c2 + QStringLiteral("|8-10|7-10|保留")}},
        // Empty head lines are left out; empty ranges leave empty fields.
        {QString(),
         QStringLiteral("7-10"),
         QString(),
         QStringLiteral("S|0-14"),
         {QStringLiteral("S|0-14"), QStringLiteral("Y|a1|") + c1 + QStringLiteral("||7-10|保留"),
          QStringLiteral("Y|a2|") + c2 + QStringLiteral("||7-10|保留")}},
    };
    const QString path = tmp.path() + QStringLiteral("/x.zsm");
    // Both cases write to the same path. The second file is one line shorter than the first, so
    // the exact comparison would also show lines left over from the earlier export.
    for (const Case& c : cases) {
        ASSERT_TRUE(wssave::ExportSuperMedia(ws, path, c.a, c.b, c.first, c.second));
        EXPECT_EQ(text::readLines(path), c.lines);
        const QByteArray bytes = text::readBytes(path);
        // Equal counts mean that the last line is ended too and that no blank line is added: four
        // line ends for the first case, three for the second.
        EXPECT_EQ(bytes.count("\r\n"), c.lines.size());
        EXPECT_TRUE(bytes.endsWith("\r\n"));
    }
}

// Two ways to get false: a set with nothing to export, where the file must not even be created,
// and a folder that does not exist. The comparison export also has to accept null services, as in
// the call on the empty set.
TEST(SuperMediaFile, EmptySetWritesNothingAndUnwritablePathFails) {
    QTemporaryDir tmp;
    MediaWorkingSet empty;
    const QString path = tmp.path() + QStringLiteral("/x.zsm");
    EXPECT_FALSE(
        wssave::ExportSuperMedia(empty, path, QStringLiteral("8-10"), QStringLiteral("7-10"), {}, {}));
    EXPECT_FALSE(wssave::ExportSuperCompare(empty, path, QStringLiteral("-2~2"), {}, {}, nullptr));
    EXPECT_FALSE(QFileInfo::exists(path));

    MediaWorkingSet ws;
    fill(ws, 3);
    RecordingMainServices svc;
    ws.setServices(&svc);
    const QString missing = tmp.path() + QStringLiteral("/no/such/folder/x.zsm");
    EXPECT_FALSE(wssave::ExportSuperMedia(ws, missing, {}, {}, {}, {}));
    EXPECT_FALSE(wssave::ExportSuperCompare(ws, missing, {}, {}, {}, &svc));
    // The comparison gets the services directly as an argument and the media export can reach them
    // only through the set. One check after both calls covers either route.
    EXPECT_FALSE(svc.progressRunning);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(SuperMediaFile, FailedExportsKeepTheOldFile) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    fill(ws, 40);
    RecordingMainServices svc;
    ws.setServices(&svc);
    const QString path = tmp.path() + QStringLiteral("/x.zsm");
    // Puts a known old file in place for the helper. ASSERT_TRUE leaves only this lambda when it
    // fails, so the test itself would run on.
    const auto putOld = [&] { ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("旧\r\n"))); };
    // The lambda hands the export's own result back to the helper and checks the bar on the way,
    // so the bar is looked at after each attempt the helper makes and not just after the last one.
    testing_support::expectFailedWritesKeepTarget(path, putOld, [&] {
        const bool ok = wssave::ExportSuperMedia(ws, path, QStringLiteral("8-10"), {}, {}, {});
        EXPECT_FALSE(svc.progressRunning);
        return ok;
    });
    testing_support::expectFailedWritesKeepTarget(path, putOld, [&] {
        const bool ok = wssave::ExportSuperCompare(ws, path, QStringLiteral("-2~2"), {}, {}, &svc);
        EXPECT_FALSE(svc.progressRunning);
        return ok;
    });
}

TEST(ComparisonPlan, PairOrderConditionAndTerminators) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    fill(ws, 3);
    // Indexed from 1 like the items of the set; e[0] stays empty and is not used.
    QString e[4];
    for (int i = 1; i <= 3; ++i) e[i] = QStringLiteral("a%1|").arg(i) + ws.Item(i).GetString(1);
    const QString tol = QStringLiteral("-2~2|-4~4");
    // For media 1 and 2 this gives "a1|picks-a2|picks:-2~2|-4~4" and the terminator. The tolerance
    // goes in unchanged, with its own bar character.
    auto pair = [&](int i, int j) { return e[i] + u'-' + e[j] + u':' + tol + kBel; };
    // The first index runs slowest and the second is the larger one, so three media give 1-2, 1-3,
    // 2-3: no media is paired with itself and no pair comes back reversed.
    const QString pairs = pair(1, 2) + pair(1, 3) + pair(2, 3);
    struct Case {
        QString eRange, sRange, condition;
    };
    // Each range that is given becomes a condition of its own with a terminator, and an empty one
    // disappears together with its letter. The credit ends in a plain semicolon without the BEL
    // character, and the first pair follows it directly.
    const Case cases[] = {
        {QStringLiteral("0-22"), QStringLiteral("0-10"),
         QStringLiteral("E|0-22") + kBel + QStringLiteral("S|0-10") + kBel +
             QStringLiteral("|本功能由Ostrel足彩开发;")},
        {QString(), QStringLiteral("0-10"),
         QStringLiteral("S|0-10") + kBel + QStringLiteral("|本功能由Ostrel足彩开发;")},
        {QString(), QString(), QString()},  // no credit without a condition
    };
    const QString path = tmp.path() + QStringLiteral("/x.zcp");
    RecordingMainServices svc;
    for (const Case& c : cases) {
        ASSERT_TRUE(wssave::ExportSuperCompare(ws, path, tol, c.eRange, c.sRange, &svc));
        EXPECT_EQ(
            text::readLines(path),
            QStringList({QStringLiteral("[过滤]"), QStringLiteral("超级媒体对比过滤=") + c.condition + pairs,
                         QStringLiteral("[容错]"), QStringLiteral("高级过滤="),
                         QStringLiteral("总容错=N|0-0")}));
        EXPECT_TRUE(text::readBytes(path).endsWith("\r\n"));
    }
    EXPECT_TRUE(svc.panelHistory.contains(QStringLiteral("输出超级对比文件 ...")));
    // Three media make three pairs, hence the 3 in the call. The bar counts pairs, not media.
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:3:1:输出超级对比文件")));
    EXPECT_EQ(svc.progressMax, 3);
    EXPECT_FALSE(svc.progressRunning);
}

TEST(ComparisonPlan, OneMediaHasNoPairsAndLargePlansSpanManyWrites) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/x.zcp");
    {
        // A single media is no failure: the export returns true and writes the condition with no
        // pair after it, unlike the empty set, which gives false.
        MediaWorkingSet ws;
        fill(ws, 1);
        ASSERT_TRUE(
            wssave::ExportSuperCompare(ws, path, QStringLiteral("t"), QStringLiteral("0-22"), {}, nullptr));
        // value(1) gives an empty string when the file has fewer lines, so a short file fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(text::readLines(path).value(1), QStringLiteral("超级媒体对比过滤=E|0-22") + kBel +
                                                      QStringLiteral("|本功能由Ostrel足彩开发;"));
    }
    // 600 media give 179,700 pairs, several megabytes: written in pieces, the count of
    // items and the last pair must still be whole.
    MediaWorkingSet ws;
    fill(ws, 600);
    ASSERT_TRUE(wssave::ExportSuperCompare(ws, path, QStringLiteral("t"), {}, {}, nullptr));
    const QStringList lines = text::readLines(path);
    ASSERT_EQ(lines.size(), 5);
    // Both ranges are empty, so no condition adds a terminator and the count is exactly the number
    // of pairs.
    EXPECT_EQ(lines[1].count(kBel), 600 * 599 / 2);
    const QString last = QStringLiteral("a599|") + ws.Item(599).GetString(1) + QStringLiteral("-a600|") +
                         ws.Item(600).GetString(1) + QStringLiteral(":t") + kBel;
    EXPECT_TRUE(lines[1].endsWith(last));
    EXPECT_EQ(lines[4], QStringLiteral("总容错=N|0-0"));
}

// The whole file byte for byte, for a plan of several megabytes written in many pieces with
// Chinese authors of every length up to some thousands of bytes: every pair whole and in
// order, nothing lost or repeated where one piece ends and the next begins, and the progress
// bar moving through all its steps.
TEST(ComparisonPlan, LargePlanIsEveryPairByteForByte) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    const int n = 500;
    std::vector<QByteArray> entry;
    for (int i = 0; i < n; ++i) {
        model::MaskItems m{};
        for (int k = 0; k < 14; ++k) m[size_t(k)] = uint8_t(1 + (i * 7 + k * 3) % 7);
        model::cQuarnelby q;
        q.setName(QStringLiteral("媒体%1").arg(i));
        // Five authors, at i = 7, 107, 207, 307 and 407, are very long: 307 repeats of two
        // characters make 1228 GBK bytes at i = 7, and 707 repeats make 2828 at i = 407. The
        // others repeat one to five times. The number at the end keeps authors distinct, so a lost
        // or repeated pair shows up.
        q.setAuthor(QStringLiteral("作者").repeated(i % 100 == 7 ? 300 + i : 1 + i % 5) + QString::number(i));
        q.setMasks(m);
        ws.AddMedia(q);
        // Encoded once per media and joined as bytes below. The export has to give the same bytes
        // however it cuts its text into pieces, so no two-byte character may be split or changed
        // at a cut.
        entry.push_back(text::toGbk(q.Author() + u'|' + q.GetString(1)));
    }
    const QString tol = QStringLiteral("-2~2|-4~4");
    QByteArray want = text::toGbk(QStringLiteral("[过滤]\r\n超级媒体对比过滤="));
    const QByteArray tail = text::toGbk(u':' + tol + kBel);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) want += entry[size_t(i)] + '-' + entry[size_t(j)] + tail;
    want += text::toGbk(QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n"));
    // Guards the test itself: if the expected plan shrank below 6 MiB, it might no longer need
    // many pieces and the comparison would prove little.
    ASSERT_GT(want.size(), 6 << 20);

    const QString path = tmp.path() + QStringLiteral("/x.zcp");
    RecordingMainServices svc;
    ASSERT_TRUE(wssave::ExportSuperCompare(ws, path, tol, {}, {}, &svc));
    const QByteArray got = text::readBytes(path);
    ASSERT_EQ(got.size(), want.size());
    // Walks to the first differing byte, so a failure reports a position instead of printing
    // megabytes. The sizes were asserted equal before, which keeps want[at] inside its bounds.
    qsizetype at = 0;
    while (at < got.size() && got[at] == want[at]) ++at;
    EXPECT_EQ(at, got.size()) << "first difference at byte " << at;
    // 500 media give 124,750 pairs. The move count below is a whole-number division, so a
    // remainder smaller than one step adds no move.
    EXPECT_EQ(svc.progressMax, n * (n - 1) / 2);
    // Every step of the bar was shown once, up to the last pair.
    EXPECT_EQ(svc.progressMoves, svc.progressMax / svc.progressStep);
}

}  // namespace SuperMediaTest_unit
