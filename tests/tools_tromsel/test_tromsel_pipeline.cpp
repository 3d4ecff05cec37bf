// The Tromsel pipeline over a fixture working set: early stops, the step numbers, the sort
// range, the temporary result file, the display reload, numbered outputs and failed writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "tools/tromsel/TromselPipeline.h"
#include "tools_tromsel/TromselTestMedia.h"

namespace test_tromsel_pipeline {

using namespace tromsel;

namespace {

const char* const kDigits[] = {"1", "3", "7", "2", "4"};

// 20 media, each with its source line; media i picks mask kDigits[i % 5] on match 1 and a
// growing number of "31" matches, so bet counts rise with i within each pick.
struct PipelineFixture : tromsel_test_media::WorkingSetFixture {
    QString folder;
    PipelineFixture() {
        folder = testing_support::programFolder() + QStringLiteral("pipe/");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        rec.issues = {QStringLiteral("2026001")};
        rec.issueIndex = 0;
        for (int i = 0; i < 20; ++i) {
            QByteArray d(14, '1');
            d[0] = kDigits[i % 5][0];
            for (int k = 0; k < i / 5; ++k) d[1 + k] = '3';
            add(d.constData(), QStringLiteral("甲%1").arg(i + 1));
            model::cQuarnelby& m = ws.Item(ws.Count());
            m.setSource(m.Name() + QChar('\t') + m.Author() + QChar('\t') + m.GetString(0));
        }
        ws.setMediaListDirty(false);
    }
    // Every step off, no output: the survivors of an open common filter.
    static TromselRunSettings quiet() {
        TromselRunSettings s;
        s.filterNormal = s.filterTromsel = false;
        s.sort = false;
        s.processTromsel = s.specialTromsel = false;
        s.zsm = s.zcp = s.ave = false;
        return s;
    }
    TromselRunResult run(const TromselRunSettings& s) {
        TromselRunHooks h;
        h.yield = [] {};
        h.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(8, 9, 10)); };
        return RunTromselPipeline(rec, ws, s, h);
    }
    QStringList names() const {
        QStringList n;
        for (int i = 1; i <= ws.Count(); ++i) n << ws.Item(i).Name() + (ws.Item(i).Killed() ? "x" : "");
        return n;
    }
    // The .zsm files of the program folder that the fixture did not find there: the folder is
    // the process's own, so earlier tests may have left files of their own in it.
    QStringList programFiles() const {
        QStringList now = programZsm();
        for (const QString& n : zsmBefore) now.removeAll(n);
        return now;
    }
    static QStringList programZsm() {
        return QDir(testing_support::programFolder()).entryList({QStringLiteral("*.zsm")}, QDir::Files);
    }
    const QStringList zsmBefore = programZsm();
};

}  // namespace

TEST(TromselPipeline, EarlyStopsChangeNothingButTheStatus) {
    {
        tromsel_test_media::WorkingSetFixture empty;
        const TromselRunResult r = RunTromselPipeline(empty.rec, empty.ws, TromselRunSettings());
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(empty.rec.panelText, QStringLiteral("尚未导入媒体数据。"));
    }
    struct Case {
        std::function<void(TromselRunSettings&, PipelineFixture&)> set;
        const char* message;
    };
    const Case cases[] = {
        {[](TromselRunSettings&, PipelineFixture& f) {
             for (int i = 1; i <= f.ws.Count(); ++i) f.ws.KillMedia(i);
         },
         "没有符合过滤条件的媒体数据。"},
        {[](TromselRunSettings& s, PipelineFixture&) {
             s.filterNormal = true;
             s.filterValues.chkStakes = true;
             s.filterValues.stakes = QStringLiteral("100000,200000");
         },
         "没有符合过滤条件的媒体数据。"},
        {[](TromselRunSettings& s, PipelineFixture&) {
             s.processTromsel = true;
             s.txtMin = QStringLiteral("5");  // the largest group on match 1 holds 4
         },
         "Tromsel处理后，没有符合条件的媒体数据。"},
        {[](TromselRunSettings& s, PipelineFixture&) { s.specialTromsel = true; },  // minimum 21
         "特殊处理后，没有符合条件的媒体数据。"},
    };
    for (const Case& c : cases) {
        PipelineFixture f;
        TromselRunSettings s = PipelineFixture::quiet();
        s.zsm = s.zcp = s.ave = true;
        s.zsmPath = f.folder + QStringLiteral("a-0001.zsm");
        s.zcpPath = f.folder + QStringLiteral("b-0001.zcp");
        c.set(s, f);
        f.ws.setMediaListDirty(false);
        const QStringList before = f.names();
        const TromselRunResult r = f.run(s);
        EXPECT_FALSE(r.finished) << c.message;
        EXPECT_EQ(f.rec.panelText, QString::fromUtf8(c.message));
        EXPECT_EQ(f.names(), before);
        EXPECT_FALSE(f.ws.MediaListDirty());
        EXPECT_EQ(r.zsmPath, s.zsmPath);
        EXPECT_TRUE(r.toolTip.isEmpty());
        EXPECT_TRUE(QDir(f.folder).isEmpty());
        EXPECT_TRUE(f.programFiles().isEmpty());
        EXPECT_FALSE(f.ws.Busy());
    }
}

// A ticked common-filter range whose number does not fit its type ends the run with the
// overflow before any media is looked at: the condition is never dropped, nothing is written.
// The same number in a box whose switch is off does not stop the run.
TEST(TromselPipeline, TickedRangeBeyondItsTypeEndsTheRunWithTheOverflow) {
    struct Case {
        std::function<void(CommonFilterValues&)> set;
        const char* what;
    };
    const Case cases[] = {
        {[](CommonFilterValues& v) { v.chkStakes = true, v.stakes = QStringLiteral("5,99999999999"); },
         "stakes"},
        {[](CommonFilterValues& v) { v.chk310[0] = true, v.t310[0] = QStringLiteral("99999999999"); }, "t3"},
        {[](CommonFilterValues& v) { v.chkHits = true, v.hits = QStringLiteral("-99999999999,3"); }, "hits"},
        {[](CommonFilterValues& v) { v.chkDegree = true, v.degree = QStringLiteral("1e39,2"); }, "degree"},
    };
    for (const Case& c : cases) {
        PipelineFixture f;
        TromselRunSettings s = PipelineFixture::quiet();
        s.filterNormal = true;
        c.set(s.filterValues);
        s.zsm = true;
        s.increaseZsm = false;
        s.zsmPath = f.folder + QStringLiteral("a.zsm");
        const TromselRunResult r = f.run(s);
        EXPECT_FALSE(r.finished) << c.what;
        EXPECT_EQ(f.rec.panelText, QStringLiteral("溢出")) << c.what;
        EXPECT_FALSE(QFile::exists(s.zsmPath)) << c.what;
        EXPECT_TRUE(f.programFiles().isEmpty()) << c.what;
        EXPECT_FALSE(f.ws.Busy()) << c.what;
    }
    PipelineFixture f;
    TromselRunSettings s = PipelineFixture::quiet();
    s.filterNormal = true;
    s.filterValues.stakes = QStringLiteral("5,99999999999");  // switched off
    s.filterValues.chk310[0] = true;
    s.filterValues.t310[0] = QStringLiteral("0,14");
    EXPECT_TRUE(f.run(s).finished);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("过滤完毕。符合条件媒体：20条，生成对比条件：0对。"));
}

TEST(TromselPipeline, StepNumbersAndSortRange) {
    TromselRunSettings s;
    for (const char* same : {"15", "-1", "abc", "", "99999999999"}) {
        s.txtSpecialSame = QString::fromLatin1(same);
        EXPECT_EQ(ReadStepNumbers(s).same, 11) << same;
    }
    s.txtSpecialSame = QStringLiteral("2.5");
    EXPECT_EQ(ReadStepNumbers(s).same, 2);
    s.txtMin = QStringLiteral("x");
    s.txtMax = QStringLiteral("");
    StepNumbers n = ReadStepNumbers(s);
    EXPECT_EQ(n.min, -1);
    EXPECT_EQ(n.max, 2000000000);
    EXPECT_EQ(n.tromselMatches, (MatchList{0, 1, 2, 3, 4}));
    EXPECT_TRUE(n.tromselOn);
    s.games.fill(false);  // no ticked match: Tromsel processing is skipped, not failed
    EXPECT_FALSE(ReadStepNumbers(s).tromselOn);

    s.txtFrom = QStringLiteral("5");
    s.txtSize = QStringLiteral("100");
    EXPECT_EQ(SortRange(s, 20), std::make_pair(4, 19));
    s.txtFrom = QStringLiteral("30");
    EXPECT_EQ(SortRange(s, 20), std::make_pair(0, 19));
    s.txtFrom = QStringLiteral("0");
    s.txtSize = QStringLiteral("2");
    EXPECT_EQ(SortRange(s, 20), std::make_pair(0, 0));
    s.txtFrom = QStringLiteral("-3");  // from -4 to -3: cut to 0, then reversed ends
    EXPECT_EQ(SortRange(s, 20), std::make_pair(0, 19));
    s.txtSize = QStringLiteral("2147483647");
    s.txtFrom = QStringLiteral("3");
    EXPECT_EQ(SortRange(s, 20), std::make_pair(2, 19));
    s.range = false;
    EXPECT_EQ(SortRange(s, 20), std::make_pair(0, 19));
}

TEST(TromselPipeline, NoOutputStillWritesAndDeletesTheTemporaryFile) {
    PipelineFixture f;
    TromselRunSettings s = PipelineFixture::quiet();
    s.processTromsel = true;
    s.games.fill(false);  // skipped
    const TromselRunResult r = f.run(s);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("过滤完毕。符合条件媒体：20条，生成对比条件：0对。"));
    EXPECT_EQ(r.tempFile, testing_support::programFolder() + QStringLiteral("2026001_20260301080910.zsm"));
    EXPECT_FALSE(QFile::exists(r.tempFile));
    EXPECT_TRUE(r.toolTip.isEmpty());
    EXPECT_EQ(f.ws.Count(), 20);
    EXPECT_FALSE(f.ws.Busy());
}

TEST(TromselPipeline, DisplayKeepsPipelineOrderAndOutputsNumberOnApart) {
    PipelineFixture f;
    TromselRunSettings s = PipelineFixture::quiet();
    s.sort = true;
    s.sortKey = 0;
    s.descending = true;
    s.txtFrom = QStringLiteral("2");
    s.txtSize = QStringLiteral("6");
    s.processTromsel = true;
    s.games.fill(false);
    s.games[0] = true;  // groups by the pick on match 1
    s.txtMin = QStringLiteral("1");
    s.display = true;
    s.zsm = s.zcp = s.ave = true;
    s.zsmPath = f.folder + QStringLiteral("a-0001.zsm");
    s.zcpPath = f.folder + QStringLiteral("b-0005.zcp");
    s.avePath = f.folder + QStringLiteral("c.zcp");
    s.avePara = QStringLiteral("8,11");
    s.aveOffset = false;
    for (const QString& name :
         {QStringLiteral("a-0001.zsm"), QStringLiteral("b-0005.zcp"), QStringLiteral("b-0006.zcp")})
        testing_support::putBytes(f.folder + name, "old");
    f.ws.KillMedia(20);
    const TromselRunResult r = f.run(s);
    ASSERT_TRUE(r.finished);
    // Bets descending (甲20 killed): 24 甲18, 16 甲17, 12 甲13, 8 甲12 / 甲16 / 甲19, 6 甲8, ...
    // Ranks 2..7 grouped by the pick on match 1: "31" (甲17, 甲12) reaches two media before
    // "310" (甲13, 甲8) does.
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.pairs, 1);
    EXPECT_EQ(r.toolTip, QStringLiteral("2：31"));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("过滤完毕。符合条件媒体：2条，生成对比条件：1对。"));
    ASSERT_EQ(f.ws.Count(), 2);
    EXPECT_EQ(f.ws.Item(1).Author(), QStringLiteral("甲17"));
    EXPECT_EQ(f.ws.Item(2).Author(), QStringLiteral("甲12"));
    EXPECT_FALSE(f.ws.Item(1).Killed());
    EXPECT_EQ(r.zsmPath, f.folder + QStringLiteral("a-0002.zsm"));
    EXPECT_EQ(r.zcpPath, f.folder + QStringLiteral("b-0007.zcp"));
    EXPECT_EQ(r.avePath, f.folder + QStringLiteral("c.zcp"));  // no number: stays
    EXPECT_TRUE(QFile::exists(r.zsmPath));
    EXPECT_TRUE(QFile::exists(r.zcpPath));
    EXPECT_TRUE(QFile::exists(r.avePath));
    EXPECT_EQ(testing_support::fileBytes(f.folder + QStringLiteral("a-0001.zsm")), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(r.tempFile));
    EXPECT_FALSE(f.ws.Busy());
}

TEST(TromselPipeline, ReloadedSetIsTheResultInOrder) {
    PipelineFixture f;
    TromselRunSettings s = PipelineFixture::quiet();
    s.sort = true;
    s.sortKey = 0;  // bets, descending: 24 甲18, 16 甲17, 12 甲13
    s.descending = true;
    s.txtFrom = QStringLiteral("1");
    s.txtSize = QStringLiteral("3");
    s.display = true;
    const TromselRunResult r = f.run(s);
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(f.ws.Count(), 3);
    QStringList authors;
    for (int i = 1; i <= 3; ++i) authors << f.ws.Item(i).Author();
    EXPECT_EQ(authors, (QStringList{QStringLiteral("甲18"), QStringLiteral("甲17"), QStringLiteral("甲13")}));
    // A second run starts from them.
    const TromselRunResult again = f.run(PipelineFixture::quiet());
    EXPECT_EQ(again.count, 3);
}

TEST(TromselPipeline, FailedOutputIsNamedAndCountsNothing) {
    PipelineFixture f;
    TromselRunSettings s = PipelineFixture::quiet();
    s.zcp = true;
    s.increaseZcp = false;
    s.zcpPath = f.folder + QStringLiteral("fail.zcp");
    {
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("fail.zcp"));
        const TromselRunResult r = f.run(s);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.pairs, 0);
        EXPECT_EQ(r.failedOutputs, QStringList{s.zcpPath});
    }
    EXPECT_EQ(f.rec.panelText,
              QStringLiteral("过滤完毕。符合条件媒体：20条，生成对比条件：0对。无法写入文件：") + s.zcpPath +
                  QStringLiteral("（写入中断）"));
    EXPECT_FALSE(QFile::exists(s.zcpPath));

    // A temporary file that cannot be written while the super-media file is: the count is the
    // super-media file's, but the working set is not replaced by a file that is not there.
    s.zcp = false;
    s.display = true;
    s.zsm = true;
    s.increaseZsm = false;
    s.zsmPath = f.folder + QStringLiteral("ok.zsm");
    const QStringList before = f.names();
    {
        testing_support::WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("2026001_"));
        const TromselRunResult r = f.run(s);
        EXPECT_EQ(r.count, 20);
        EXPECT_EQ(r.failedOutputs, QStringList{r.tempFile});
    }
    EXPECT_EQ(f.names(), before);
    EXPECT_TRUE(QFile::exists(s.zsmPath));
    EXPECT_TRUE(f.rec.panelText.startsWith(
        QStringLiteral("过滤完毕。符合条件媒体：20条，生成对比条件：0对。无法写入文件：")));
}

TEST(TromselPipeline, BusyWorkingSetIsNotTaken) {
    PipelineFixture f;
    ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(f.ws, QStringLiteral("Corvel分类选项")));
    const TromselRunResult r = f.run(PipelineFixture::quiet());
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("「Corvel分类选项」正在使用媒体列表，请等它完成后再试。"));
    f.ws.EndOuterRun();
}

}  // namespace test_tromsel_pipeline
