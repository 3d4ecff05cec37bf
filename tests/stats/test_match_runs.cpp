// The matching runs on the small data root of the odds-match fixture: which run the options
// choose, the statistics and fixed-banker runs over a range, the table runs, the
// single-stake run with its index file, the combined run's tables and labels, one run at a
// time, the failure counts of the end status, and the two file-name helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "odds_match_fixture.h"
#include "stats/MatchRuns.h"
#include "stats/OddsMatchStatFiles.h"
#include "support/WriteFaults.h"
#include "util/FileNames.h"

namespace test_match_runs {

using stats::MatchRunKind;
using stats::RunEnd;

// What a run reported.
struct Recorder {
    QStringList statuses;
    QStringList captions;
    // Holds the steps of the latest bar only, because startProgress empties it. The captions,
    // statuses and hotkey switches pile up over the whole life of the recorder, so a test that
    // needs them for one run takes a new Recorder.
    std::vector<int32_t> progress;
    std::vector<bool> hotkeys;
    // Called from inside the run's yield hook, while that run is still active. The hook looks it
    // up at each call, so it may be set before or after hooks() is taken.
    std::function<void()> onYield;
    // The callbacks capture this, so the recorder must outlive the run and stay where it is. The
    // hooks not filled in here (stopProgress, hold, release) keep their defaults; a test that
    // needs them, or its own version of the others, assigns them on the returned object.
    stats::MatchRunHooks hooks() {
        stats::MatchRunHooks h;
        h.status = [this](const QString& s) { statuses << s; };
        h.startProgress = [this](int32_t, const QString& c) {
            captions << c;
            progress.clear();
        };
        h.setProgress = [this](int32_t v) { progress.push_back(v); };
        h.yield = [this] {
            if (onYield) onYield();
        };
        h.hotkeyTimer = [this](bool on) { hotkeys.push_back(on); };
        return h;
    }
    // The null string stands for "nothing was reported", since back() on an empty list is not
    // allowed.
    QString last() const { return statuses.isEmpty() ? QString() : statuses.back(); }
};

// The options and result tables of the runs are shared by the whole process, so SetUp puts them
// back to a known state before a test. Tests change them directly and need not undo it for the
// next one.
class MatchRunsTest : public odds_match_fixture::OddsMatchData {
protected:
    void SetUp() override {
        OddsMatchData::SetUp();
        select(3);  // 2025004 is current
        // The whole option object is replaced first and the folder and range are filled in
        // afterwards; in the other order the reset would wipe them.
        stats::MatchOptions() = {};
        stats::MatchOptions().MatchOutFolder = out_;
        // Both ends are inclusive issue positions: 0 to 2 means 2025001 to 2025003, as the
        // summary's file name shows. The current issue at position 3 lies outside the range.
        stats::MatchOptions().MatchFromIndex = 0;
        stats::MatchOptions().MatchToIndex = 2;
        stats::MatchState().Tables.clear();
        stats::ProMatchOptions() = {};
    }
    // Writes an input file under the temporary folder, making parent folders for names such as
    // "s/a.txt", and returns its full path. The check is EXPECT because gtest's ASSERT needs a
    // function that returns void; a failed write therefore still returns the path.
    QString file(const QString& name, const QString& text) {
        const QString p = tmp_.path() + u'/' + name;
        QDir().mkpath(QFileInfo(p).path());
        EXPECT_TRUE(text::writeTextAtomic(p, text));
        return p;
    }
    // Every file and folder under the output folder, relative.
    QStringList outputs() const {
        QStringList all;
        QDirIterator it(out_, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) all << QDir(out_).relativeFilePath(it.next());
        // The iterator gives no fixed order, while tests compare whole lists. The default sort is
        // case-sensitive, which puts "B.Zsm" before "a".
        all.sort();
        return all;
    }
    // Removes cur.zsm, after which the runs find no media for the current issue. A failing ASSERT
    // leaves only this helper, not the test that called it.
    void dropCurrentMedia() { ASSERT_TRUE(QFile::remove(root_ + QStringLiteral("toto-2025004/cur.zsm"))); }
};

// The cases also fix the order of precedence when several inputs are set: single-bet files win
// over the any-match table, which wins over the extended one. With no input the statistics run is
// chosen, and without a usable output folder no run at all.
TEST_F(MatchRunsTest, EachInputChoosesItsRun) {
    const QString table = file(QStringLiteral("t.txt"), QStringLiteral("33333333333333\r\n"));
    const QString single = tmp_.path() + QStringLiteral("/single");
    // The folder itself stays empty. What selects the single run is the file list in the options,
    // as the case with the folder alone falls back to the statistics run.
    QDir().mkpath(single);
    struct Case {
        const char* what;
        std::function<void(stats::OddsMatchOptions&)> set;
        MatchRunKind kind;
    } cases[] = {
        {"nothing in front", [](auto&) {}, MatchRunKind::Statistics},
        {"3定3胆 only", [&](auto& o) { o.MatchTable3File = table; }, MatchRunKind::Banker},
        {"4定4胆 only", [&](auto& o) { o.MatchTable4File = table; }, MatchRunKind::Banker},
        {"any table", [&](auto& o) { o.MatchTableFreeFile = table; }, MatchRunKind::Any},
        {"extended table", [&](auto& o) { o.MatchTableExtFile = table; }, MatchRunKind::Ext},
        {"any before extended",
         [&](auto& o) {
             o.MatchTableExtFile = table;
             o.MatchTableFreeFile = table;
         },
         MatchRunKind::Any},
        {"single folder with files",
         [&](auto& o) {
             o.MatchSingleFolder = single;
             o.MatchSingleFiles = {table};
             o.MatchTableFreeFile = table;
         },
         MatchRunKind::Single},
        {"single folder without files", [&](auto& o) { o.MatchSingleFolder = single; },
         MatchRunKind::Statistics},
        {"cancelled", [](auto& o) { o.MatchOutFolder.clear(); }, MatchRunKind::None},
        {"missing out folder", [&](auto& o) { o.MatchOutFolder = tmp_.path() + QStringLiteral("/nope"); },
         MatchRunKind::None},
    };
    for (const Case& c : cases) {
        // Fresh options per case, with just the output folder set, so that one case's input cannot
        // decide the next.
        stats::OddsMatchOptions o;
        o.MatchOutFolder = out_;
        c.set(o);
        EXPECT_EQ(stats::OddsMatchDispatch(o), c.kind) << c.what;
    }
}

TEST_F(MatchRunsTest, CancelledDialogRunsNothingAndKeepsTheTables) {
    // A marker entry: if the cancelled call cleared or rebuilt the tables, the value 7 would be
    // gone.
    stats::MatchState().Tables.AuthorIssueCounts[QStringLiteral("留")] = 7;
    Recorder rec;
    // The first argument plays the dialog. It runs before the choice of run is made, so whatever
    // it leaves in the shared options decides what happens next.
    const auto r = stats::OddsMatchRun(
        [] {
            stats::MatchOptions().MatchTableFreeFile = QStringLiteral("x");
            stats::MatchOptions().ClearFrontInputs(true);  // what the dialog's cancel does
        },
        rec.hooks());
    EXPECT_EQ(r.Kind, MatchRunKind::None);
    EXPECT_TRUE(rec.statuses.isEmpty());
    EXPECT_EQ(stats::MatchState().Tables.AuthorIssueCounts.value(QStringLiteral("留")), 7);
    EXPECT_TRUE(outputs().isEmpty());

    // A dialog that chose the any-match table runs that run.
    const QString table = file(QStringLiteral("t.txt"), QStringLiteral("33333333333333\r\n"));
    const auto any = stats::OddsMatchRun(
        [&] {
            // Has to be set again, because the cancel above emptied it; without a folder this call
            // would also end as None.
            stats::MatchOptions().MatchOutFolder = out_;
            stats::MatchOptions().MatchTableFreeFile = table;
        },
        rec.hooks());
    EXPECT_EQ(any.Kind, MatchRunKind::Any);
    EXPECT_EQ(rec.last(), QStringLiteral("任意匹配统计完毕。"));
    EXPECT_TRUE(QFileInfo::exists(out_ + QStringLiteral("任意匹配_2025004/[任意匹配]cur.txt")));
}

TEST_F(MatchRunsTest, SummaryAloneRunsBothRangePassesAndWritesOnlyTheSummary) {
    stats::MatchOptions().MatchOutputs = stats::OddsOutSummary;
    Recorder rec;
    const auto r = stats::OddsMatchStatRun(rec.hooks());
    EXPECT_EQ(r.End, RunEnd::Done);
    EXPECT_EQ(rec.last(), QStringLiteral("赔率匹配统计完毕。"));
    const QStringList files = outputs();
    ASSERT_EQ(files.size(), 1) << files.join(u',').toStdString();
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("[汇总][2025004][2025001-2025003]")))
        << files[0].toStdString();
    // Both passes left their ranges. 甲 holds all "3" now: 14 first choices, no second or
    // third. In the range it held all "3" in 2025001 (14 hits, the same 14-0-0 counts), in
    // 2025002 (first choice "0": none matched) and in 2025003 (14-0-0, no results: 0 hits).
    const stats::LimitRanges lr =
        stats::UnpackLimitRanges(stats::MatchState().Tables.CurrentAuthors.value(QStringLiteral("甲")));
    // Issue 2025001 alone explains both upper ends, with 14 hits on 14 first choices. A pass that
    // skipped it or read only the last issue of the range would show up here.
    EXPECT_EQ(lr.FirstLow, 0);
    EXPECT_EQ(lr.FirstHigh, 14);
    EXPECT_EQ(lr.AllLow, 0);
    EXPECT_EQ(lr.AllHigh, 14);
    // After the collection pass's bar, one bar per limit-range pass, one step per current author.
    const int32_t current = stats::MatchState().Tables.CurrentAuthors.size();
    EXPECT_EQ(rec.captions.mid(1), QStringList(2, QStringLiteral("赔率匹配统计")));
    // The recorder empties progress when a bar starts, so this is the step count of the second
    // pass alone, not the sum of both.
    EXPECT_EQ(rec.progress.size(), size_t(current));
    // The hotkeys go off once and come back once for the whole run, not once per pass.
    EXPECT_EQ(rec.hotkeys, (std::vector<bool>{false, true}));
}

TEST_F(MatchRunsTest, EachWriterLoopOfTheStatisticsRunHasItsOwnBar) {
    stats::MatchOptions().MatchOutputs = stats::OddsOutStat | stats::OddsOutFirstSame | stats::OddsOutAllSame;
    Recorder rec;
    // One entry per bar: the announced length first, then the steps in the order they came. A bar
    // of three steps that runs through reads {3, 1, 2, 3}.
    std::vector<std::vector<int32_t>> bars;
    int32_t open = 0;
    stats::MatchRunHooks h = rec.hooks();
    // Replaces the recorder's own callback, so captions and progress in rec stay empty here. The
    // open counter goes up at a start and down at a stop; it must be 0 at each start and at the
    // end, which rules out nested bars and bars left open.
    h.startProgress = [&](int32_t n, const QString& caption) {
        EXPECT_EQ(open, 0) << "a bar started before the last one stopped";
        ++open;
        if (caption == QStringLiteral("赔率匹配统计")) bars.push_back({n});
    };
    h.setProgress = [&](int32_t v) {
        // Steps are dropped as long as no bar with the statistics caption has started, since
        // back() on an empty vector is undefined.
        if (!bars.empty()) bars.back().push_back(v);
    };
    h.stopProgress = [&] { --open; };
    EXPECT_EQ(stats::OddsMatchStatRun(h).End, RunEnd::Done);
    EXPECT_EQ(open, 0);
    const int32_t authors = stats::MatchState().Tables.AuthorIssueCounts.size();
    const int32_t current = stats::MatchState().Tables.CurrentAuthors.size();
    // Needed for the comparison below to mean anything: with equal numbers, a "[统计]" bar that
    // counted only current authors would look the same as a right one.
    ASSERT_GT(authors, current);
    // Builds the expected record of a bar that runs to its end without gaps, for example bar(2) =
    // {2, 1, 2}.
    auto bar = [](int32_t n) {
        std::vector<int32_t> b{n};
        for (int32_t i = 1; i <= n; ++i) b.push_back(i);
        return b;
    };
    // After the collection pass's bar: "[统计]" over every author, then the two limit-range
    // passes over the current authors.
    ASSERT_EQ(bars.size(), 4u);
    bars.erase(bars.begin());
    EXPECT_EQ(bars, (std::vector<std::vector<int32_t>>{bar(authors), bar(current), bar(current)}));
}

TEST_F(MatchRunsTest, StatisticsMakeOneFolderPerMediaFileName) {
    stats::MatchOptions().MatchOutputs = stats::OddsOutStat;
    stats::MatchOptions().MatchToIndex = 1;  // a.zsm, B.Zsm, c.zsm
    Recorder rec;
    stats::OddsMatchStatRun(rec.hooks());
    QStringList folders;
    for (const QString& f : outputs())
        if (QFileInfo(out_ + f).isDir()) folders << f;
    // The lower-case ".zsm" is cut from the folder name, while ".Zsm" stays part of it.
    EXPECT_EQ(folders, (QStringList{QStringLiteral("B.Zsm"), QStringLiteral("a"), QStringLiteral("c")}));
}

TEST_F(MatchRunsTest, NoMediaInTheRangeIsSaid) {
    // From lies behind To, so the range holds no issue. Outputs are still asked for, which leaves
    // the empty range as the reason for ending with Checked instead of Done.
    stats::MatchOptions().MatchFromIndex = 2;
    stats::MatchOptions().MatchToIndex = 1;
    stats::MatchOptions().MatchOutputs = 63;
    Recorder rec;
    EXPECT_EQ(stats::OddsMatchStatRun(rec.hooks()).End, RunEnd::Checked);
    EXPECT_EQ(rec.last(), QStringLiteral("没有搜索到有效的媒体数据。"));
}

TEST_F(MatchRunsTest, BankerRunWithOnlyThe3TableRunsThe4EngineFirst) {
    stats::MatchOptions().MatchTable3File =
        file(QStringLiteral("t3.txt"), QStringLiteral("33333333333333\r\n"));
    Recorder rec;
    const auto r = stats::BankerMatchRun(rec.hooks());
    EXPECT_EQ(r.End, RunEnd::Done);
    EXPECT_EQ(r.Files, 1);
    EXPECT_EQ(rec.last(), QStringLiteral("N定N胆匹配统计完毕。"));
    // Two limit-range passes, then two steps per media file: 4定4胆, then 3定3胆.
    EXPECT_EQ(rec.captions.mid(1),
              (QStringList{QStringLiteral("N定N胆匹配统计"), QStringLiteral("N定N胆匹配统计"),
                           QStringLiteral("N定N胆匹配统计")}));
    // These are the steps of the third bar alone. The one media file takes two steps, and the 4定4胆
    // step is counted even though its table is empty and it leaves no folder.
    EXPECT_EQ(rec.progress, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(QFileInfo::exists(out_ + QStringLiteral("3定3胆_统计_2025004")));
    EXPECT_FALSE(QFileInfo::exists(out_ + QStringLiteral("4定4胆_统计_2025004")));  // empty table
    // The passes wrote no statistics file and no "[匹配]" file.
    for (const QString& f : outputs()) EXPECT_TRUE(f.contains(QStringLiteral("3定3胆"))) << f.toStdString();
}

TEST_F(MatchRunsTest, EveryRunSaysWhenTheCurrentFolderHasNoMedia) {
    dropCurrentMedia();
    const QString table = file(QStringLiteral("t.txt"), QStringLiteral("33333333333333\r\n"));
    // Every run in the list below gets the input it reads from these options, so that a missing
    // table or stake list is not what stops it first.
    stats::MatchOptions().MatchTableFreeFile = table;
    stats::MatchOptions().MatchTableExtFile = table;
    stats::MatchOptions().MatchTable3File = table;
    stats::MatchOptions().MatchSingleFiles = {table};
    const QString none = QStringLiteral("当期媒体目录下，没有可供匹配的媒体数据。");
    struct Case {
        const char* run;
        stats::RunResult (*fn)(const stats::MatchRunHooks&);
    } cases[] = {{"any", stats::AnyMatchRun},
                 {"ext", stats::ExtMatchRun},
                 {"banker", stats::BankerMatchRun},
                 {"single", stats::SingleMatchRun},
                 {"pro", stats::MediaMatchPro}};
    for (const Case& c : cases) {
        Recorder rec;
        EXPECT_EQ(c.fn(rec.hooks()).End, RunEnd::Checked) << c.run;
        EXPECT_EQ(rec.last(), none) << c.run;
        // The hotkeys work afterwards.
        EXPECT_TRUE(rec.hotkeys.empty() || rec.hotkeys.back()) << c.run;
    }
    Recorder ave;
    // This run reads its media from its own source folder, not from that of the current issue. It
    // is therefore given a folder that does not exist, and its message differs from the others.
    stats::AveMatchOptions().SourceFolder = tmp_.path() + QStringLiteral("/nosource/");
    stats::MediaMatchAve(ave.hooks());
    EXPECT_EQ(ave.last(), QStringLiteral("指定的原始媒体目录下，没有可供匹配的媒体数据。"));
}

TEST_F(MatchRunsTest, StakeFilesWithoutBetsAreSaidPerRun) {
    // The file exists and can be read but holds no bet. The media of the current issue are left in
    // place, so the runs get past that check and stop at the stake data.
    const QString empty = file(QStringLiteral("s/a.txt"), QStringLiteral("xyz\r\n"));
    stats::MatchOptions().MatchSingleFolder = tmp_.path() + QStringLiteral("/s");
    stats::MatchOptions().MatchSingleFiles = {empty};
    Recorder rec;
    EXPECT_EQ(stats::SingleMatchRun(rec.hooks()).End, RunEnd::Checked);
    EXPECT_EQ(rec.last(), QStringLiteral("在指定的文件夹下没有搜索到有效的投注数据。"));
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_EQ(rec.hotkeys.back(), true);

    // The combined run takes its stake files from its own options, not from MatchSingleFiles, and
    // words its message differently.
    stats::ProMatchOptions().StakeFiles = {empty};
    Recorder pro;
    EXPECT_EQ(stats::MediaMatchPro(pro.hooks()).End, RunEnd::Checked);
    EXPECT_EQ(pro.last(), QStringLiteral("在指定的文件夹下没有搜索到有效的单注数据。"));
}

TEST_F(MatchRunsTest, SingleStakeIndexFolderAndOrder) {
    const QString bet = QStringLiteral("33333333333333\r\n");
    // Given as b, a, C so that three orders can be told apart: the given one, the case-sensitive
    // one (C, a, b) and one that ignores case (a, b, C).
    const QStringList given = {file(QStringLiteral("s/b.txt"), bet), file(QStringLiteral("s/a.txt"), bet),
                               file(QStringLiteral("s/C.txt"), bet)};
    // Runs once with and once without the final separator on the output folder; both must lead to
    // the same index path.
    for (const QString& outText : {out_, out_.chopped(1)}) {
        // Without this the second pass could find the index file written by the first and succeed
        // for the wrong reason.
        QDir(out_).removeRecursively();
        QDir().mkpath(out_);
        stats::MatchOptions().MatchOutFolder = outText;
        stats::MatchOptions().MatchSingleFiles = given;
        Recorder rec;
        const auto r = stats::SingleMatchRun(rec.hooks());
        EXPECT_EQ(r.End, RunEnd::Done);
        EXPECT_EQ(rec.last(), QStringLiteral("单注匹配统计完毕。"));
        EXPECT_EQ(rec.captions.front(), QStringLiteral("加载单注数据"));
        const QString index = out_ + QStringLiteral("单注匹配_2025004/index.txt");
        // The labels are the file names without extension, sorted by code point and joined with
        // line ends, with none after the last.
        EXPECT_EQ(content(index), QStringLiteral("C\r\na\r\nb")) << outText.toStdString();
        EXPECT_EQ(stats::MatchState().StakeTableLabels,
                  (QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b")}));
    }
    // The combined run keeps the tool's order.
    stats::ProMatchOptions().StakeFiles = given;
    stats::ProMatchOptions().TableAFile = file(QStringLiteral("A.txt"), bet);
    stats::ProMatchOptions().TableBFile = file(QStringLiteral("B.txt"), bet);
    Recorder pro;
    EXPECT_EQ(stats::MediaMatchPro(pro.hooks()).End, RunEnd::Done);
    EXPECT_EQ(pro.last(), QStringLiteral("综合匹配统计完毕。"));
    EXPECT_EQ(stats::MatchState().StakeTableLabels,
              (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("C")}));
    EXPECT_EQ(stats::ProMatchTable().size(), 3u);  // one record per media of cur.zsm
}

TEST_F(MatchRunsTest, SimilarTypeFromTheMarkOfTableAAndOnAllOfB) {
    const QString text = QStringLiteral(
        "33333333333333 模糊\r\n11111111111111 反向\r\n00000000000000\r\n-33333333333333 模糊\r\n"
        "11111111111111\r\n");
    const stats::MatchConditionTable a = stats::MatchConditionTable::FromText(text);
    ASSERT_EQ(a.MarkedIndex(), 3);
    const stats::MatchConditionTable typedA = stats::WithSimilarFrom(a, a.MarkedIndex());
    const stats::MatchConditionTable typedB = stats::WithSimilarFrom(a, 0);
    const int32_t wantA[] = {1, 2, 0, 3, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(typedA.At(i)->MatchType, wantA[i]) << i;
        EXPECT_EQ(typedB.At(i)->MatchType, 3) << i;
    }
    EXPECT_EQ(typedA.MarkedIndex(), 3);
    // No mark: all of A becomes type 3.
    const auto noMark = stats::MatchConditionTable::FromText(QStringLiteral("33333333333333 模糊\r\n"));
    EXPECT_EQ(stats::WithSimilarFrom(noMark, noMark.MarkedIndex()).At(0)->MatchType, 3);
}

TEST_F(MatchRunsTest, ASecondRunIsRefusedWhileOneYields) {
    const QString table = file(QStringLiteral("t.txt"), QStringLiteral("33333333333333\r\n"));
    stats::MatchOptions().MatchTableFreeFile = table;
    Recorder inner;
    std::vector<RunEnd> nested;
    bool dialogShown = false;
    Recorder outer;
    outer.onYield = [&] {
        // The outer run may yield many times, and one round of nested calls is enough. The check
        // also keeps this callback quiet in the later run that uses the same hooks.
        if (!nested.empty()) return;
        nested.push_back(stats::AnyMatchRun(inner.hooks()).End);
        nested.push_back(stats::BankerMatchRun(inner.hooks()).End);
        // The refusal has to come before the dialog: a dialog shown now could change the shared
        // options under the run that is still working.
        nested.push_back(stats::OddsMatchRun([&] { dialogShown = true; }, inner.hooks()).End);
        EXPECT_TRUE(stats::MatchRunActive());
    };
    EXPECT_EQ(stats::AnyMatchRun(outer.hooks()).End, RunEnd::Done);
    EXPECT_EQ(nested, (std::vector<RunEnd>{RunEnd::Busy, RunEnd::Busy, RunEnd::Busy}));
    EXPECT_FALSE(dialogShown);
    // A refusal because of a run already active is told only through the result. The refusal by
    // the hold hook below does go to the status line.
    EXPECT_TRUE(inner.statuses.isEmpty());
    EXPECT_FALSE(stats::MatchRunActive());

    // What another run holds refuses the run, with the refusal on the status line; what was
    // held is given back.
    int holds = 0, releases = 0;
    std::vector<stats::MatchRunKind> kinds;
    stats::MatchRunHooks h = outer.hooks();
    // An empty string grants the hold; other text refuses it and becomes the status. The first
    // call is refused and the second granted.
    h.hold = [&](stats::MatchRunKind kind) {
        kinds.push_back(kind);
        return ++holds > 1 ? QString() : QStringLiteral("「别的窗口」正在使用匹配结果表，请等它完成后再试。");
    };
    h.release = [&] { ++releases; };
    EXPECT_EQ(stats::AnyMatchRun(h).End, RunEnd::Busy);
    EXPECT_EQ(outer.last(), QStringLiteral("「别的窗口」正在使用匹配结果表，请等它完成后再试。"));
    EXPECT_EQ(stats::AnyMatchRun(h).End, RunEnd::Done);
    // Only the granted hold is released. A release after the refusal would give up something this
    // run never held.
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(kinds, (std::vector<stats::MatchRunKind>(2, stats::MatchRunKind::Any)));
}

TEST_F(MatchRunsTest, EndStatusCountsFailedFilesAndSteps) {
    stats::MatchOptions().MatchTableFreeFile =
        file(QStringLiteral("t.txt"), QStringLiteral("33333333333333\r\n"));
    // A file where the result folder should be: the engine cannot write.
    ASSERT_TRUE(text::writeTextAtomic(out_ + QStringLiteral("任意匹配_2025004"), QStringLiteral("x")));
    Recorder rec;
    const auto r = stats::AnyMatchRun(rec.hooks());
    // cur.zsm, whose result folder cannot be made: one step.
    EXPECT_EQ(r.FailedFiles, 1);
    EXPECT_EQ(r.FailedSteps, 1);
    EXPECT_EQ(rec.last(), QStringLiteral("任意匹配统计完毕，但有1个文件共1步失败。"));
    // The arguments are failed files, then failed steps. With 0 files the file part is left out,
    // and the closing "。" moves behind the added clause.
    EXPECT_EQ(stats::MatchEndStatus(QStringLiteral("单注匹配统计完毕。"), 0, 2),
              QStringLiteral("单注匹配统计完毕，但有2步失败。"));
}

// Writes that fail in the side files of a run (the single-stake index, the statistics and
// summary files, the fixed-banker files) are counted in the end status.
TEST_F(MatchRunsTest, FailedSideFilesAreCountedInTheEndStatus) {
    using testing_support::WriteFaultScope;
    const QString bet = QStringLiteral("33333333333333\r\n");
    stats::MatchOptions().MatchSingleFiles = {file(QStringLiteral("s/a.txt"), bet)};
    {
        // The fault applies while this object lives, so each case sits in its own block and the
        // next one starts with working writes. hits() shows that the fault really struck the
        // number of writes expected.
        WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("index.txt"));
        Recorder rec;
        const auto r = stats::SingleMatchRun(rec.hooks());
        EXPECT_EQ(fault.hits(), 1);
        EXPECT_EQ(r.FailedSteps, 1);
        // The index belongs to no media file, so its failure adds a step but no file, and the end
        // status mentions steps only.
        EXPECT_EQ(r.FailedFiles, 0);
        EXPECT_EQ(rec.last(), QStringLiteral("单注匹配统计完毕，但有1步失败。"));
        EXPECT_FALSE(QFileInfo::exists(out_ + QStringLiteral("单注匹配_2025004/index.txt")));
    }
    {
        // The result file of cur.zsm (its "[新格式]" and "[超级媒体]" twins are written).
        WriteFaultScope fault(text::WriteStage::AtRename, QStringLiteral("/[单注匹配]"));
        Recorder rec;
        const auto r = stats::SingleMatchRun(rec.hooks());
        EXPECT_EQ(fault.hits(), 1);
        EXPECT_EQ(r.FailedFiles, 1);
        EXPECT_EQ(r.FailedSteps, 1);
        EXPECT_EQ(rec.last(), QStringLiteral("单注匹配统计完毕，但有1个文件共1步失败。"));
    }
    stats::MatchOptions().MatchSingleFiles.clear();
    {
        stats::MatchOptions().MatchOutputs = stats::OddsOutSummary;
        WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("[汇总]"));
        Recorder rec;
        const auto r = stats::OddsMatchStatRun(rec.hooks());
        EXPECT_EQ(fault.hits(), 1);
        EXPECT_EQ(r.FailedSteps, 1);
        EXPECT_EQ(rec.last(), QStringLiteral("赔率匹配统计完毕，但有1个文件共1步失败。"));
    }
    {
        // One "[统计]" file per author of the range: 甲, 乙, 丙*? and 丁.
        stats::MatchOptions().MatchOutputs = stats::OddsOutStat;
        WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("[统计]"));
        Recorder rec;
        const auto r = stats::OddsMatchStatRun(rec.hooks());
        // The run goes on after a failed write: the other authors are still tried, and each
        // failure counts as one file and one step.
        EXPECT_EQ(fault.hits(), 4);
        EXPECT_EQ(r.FailedFiles, 4);
        EXPECT_EQ(r.FailedSteps, 4);
        EXPECT_EQ(rec.last(), QStringLiteral("赔率匹配统计完毕，但有4个文件共4步失败。"));
    }
    {
        stats::MatchOptions().MatchOutputs = 0;
        stats::MatchOptions().MatchTable3File = file(QStringLiteral("t3.txt"), bet);
        WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("[3定3胆]"));
        Recorder rec;
        const auto r = stats::BankerMatchRun(rec.hooks());
        // The one 3定3胆 file of cur.zsm.
        EXPECT_EQ(fault.hits(), 1);
        EXPECT_EQ(r.FailedFiles, 1);
        EXPECT_EQ(r.FailedSteps, 1);
        EXPECT_EQ(rec.last(), QStringLiteral("N定N胆匹配统计完毕，但有1个文件共1步失败。"));
    }
}

TEST(MatchRunHelpers, SourceNamesOf) {
    struct Case {
        // Both are lists joined with "|". An entry that yields no name disappears together with
        // its separator. From "2009069_甲[3].TXT" the leading number with its underscore, the
        // bracketed part and the extension are cut, which leaves "甲".
        QString in, want;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("D:\\x\\足彩-媒体数据-2009069(A).txt"), QString()},
        {QStringLiteral("/x/2009069_甲[3].TXT|/y/乙.zsm"), QStringLiteral("甲|乙")},
        {QStringLiteral("/x/足彩-媒体数据-2009069(A).txt|/y/乙.zsm"), QStringLiteral("乙")},
        {QStringLiteral("/x/-单注(1).txt"), QStringLiteral("单注")},
    };
    for (const Case& c : cases) EXPECT_EQ(stats::SourceNamesOf(c.in), c.want) << c.in.toStdString();

    QString name;
    int32_t kind = 0, issue = 0;
    util::DescribeSourceFile(QStringLiteral("/m/2009070/大底-2009069(x).zsm"), name, kind, issue);
    // Number, bracket and extension are removed but the dash before the number stays, unlike the
    // leading dash that SourceNamesOf drops from "-单注(1)".
    EXPECT_EQ(name, QStringLiteral("大底-"));
    EXPECT_EQ(kind, 1);
    // The number in the file name goes before the one in the folder name, 2009070. The folder's
    // number is used when the name has none outside brackets, as in the second call.
    EXPECT_EQ(issue, 2009069);
    util::DescribeSourceFile(QStringLiteral("/m/2009070/甲(2009068).txt"), name, kind, issue);
    EXPECT_EQ(name, QStringLiteral("甲"));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(issue, 2009070);  // the bracketed number is not the name's
}

TEST(MatchRunHelpers, ListFileLines) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/f");
    QDir().mkpath(dir);
    // Writes the bytes unchanged, so the line ends under test are exactly those given.
    auto put = [&](const QString& name, const QByteArray& bytes) {
        EXPECT_TRUE(text::writeBytesAtomic(dir + u'/' + name, bytes));
        return dir + u'/' + name;
    };
    const QString a = put(QStringLiteral("a.txt"), "1\r\n2\r\n");
    const QString b = put(QStringLiteral("b.txt"), "x");
    const QString e = put(QStringLiteral("e.txt"), "");
    std::vector<stats::FileLineEntry> entries;

    EXPECT_EQ(stats::ListFileLines(e, entries, QString()), 1);  // an empty file counts 1
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Path, e);

    // The last argument is a path to leave out, here b.txt. The sum is 3 lines for a.txt plus 1
    // for the empty e.txt. The list is rebuilt by the call, so the entry from the call before does
    // not remain.
    EXPECT_EQ(stats::ListFileLines(dir, entries, b), 3 + 1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Path, a);
    // Two line ends make three lines: the empty text after the last "\r\n" counts as well.
    EXPECT_EQ(entries[0].Lines, 3);
    EXPECT_EQ(entries[1].Path, e);

    // A path that does not exist counts 0 and still empties the list, so a caller never sees
    // entries of an earlier folder.
    EXPECT_EQ(stats::ListFileLines(dir + QStringLiteral("/none"), entries, QString()), 0);
    EXPECT_TRUE(entries.empty());
}

}  // namespace test_match_runs
