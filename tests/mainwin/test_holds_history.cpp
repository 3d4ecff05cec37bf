// The interference harness on the history, cover and statistics tools: each row runs a tool
// once undisturbed and once with the interference at its first turn, and requires the
// refusals to name the tool, the arrivals to join after it, the user's issue to be the one
// seen during its turns and shown after it, and the output to be the undisturbed one.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

#include "HoldsHarness.h"
#include "mainwin/MainCoverStats.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/ui/KeyedListModel.h"
#include "stats/MatchRuns.h"
#include "support/TestSupport.h"
#include "tools/classify/frmPrelund.h"
#include "tools/coldhot/frmLRW.h"
#include "tools/cover/CoverPanel.h"
#include "tools/cover/CoverState.h"
#include "tools/cover/frmCover.h"
#include "tools/cover/frmCoverEx.h"
#include "tools/hithistory/ombrast/frmOmbrast.h"
#include "tools/hithistory/vostrid/frmVostridDC.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/oddsmatch/OddsMatchCommand.h"
#include "tools/panel/FileListPanel.h"
#include "tools/stattools/frmAveStat.h"
#include "tools/stattools/frmGroupAve.h"
#include "uikit/FlexGrid.h"
#include "uikit/IssueChooser.h"
#include "uikit/MatchChoice.h"

namespace test_holds_history {

using kit::Shared;

// Media of the history issues for the authors of the sample media, one file per issue.
const char* const kAuthors[] = {"老周", "阿湖", "老钱", "小林", "东陆周刊"};
const char* const kItems[] = {"3-1-0-3-1-0-3-1-0-3-1-0-3-1", "31-1-0-3-10-0-3-1-0-3-1-0-3-1",
                              "3-10-0-3-1-0-31-1-0-3-1-0-3-1", "1-1-0-3-1-0-3-1-0-3-1-0-3-1",
                              "0-1-0-3-1-0-3-1-0-3-1-0-3-10"};

class HoldsHistoryTest : public HoldsHarness {
protected:
    static constexpr int32_t kHistory[] = {2026001, 2026002, 2026003};

    // The tools start as at their first start: no stored choices, lists or filter settings.
    void SetUp() override {
        {
            QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
            for (const QString& key : s.allKeys()) {
                const QString name = key.section(QLatin1Char('/'), -1);
                for (const char* prefix :
                     {"MediaCover", "X_", "AveStat_", "LRW_", "DC_", "TotoFilterSetting"})
                    if (name.startsWith(QString::fromLatin1(prefix))) s.remove(key);
            }
        }
        // The forecast post of an earlier row is not on the clipboard: the same text again
        // would be no change.
        QGuiApplication::clipboard()->clear();
        HoldsHarness::SetUp();
        for (const char* f : {"MediaCover.lst", "Left.issue", "Right.issue", "mr", "sr", "sequ.txt", "mlist",
                              "Author.txt", "Filter.txt"})
            QFile::remove(app::SideFile(QString::fromLatin1(f)));
        QFile::remove(coldhot::frmLRW::TaskListFile());
        cover::SharedCoverState() = cover::CoverState{};
    }

    QString mediaRoot() const { return home + QStringLiteral("Media/"); }
    // frmOmbrast on the history issues, every media counted, no offset.
    void chooseHistory(ombrast::frmOmbrast& w) const {
        w.txtMediaRoot->setText(mediaRoot());
        w.txtIssueLimit->setText(QStringLiteral("1"));
        w.txtLevelLimit->setText(QStringLiteral("0"));
        w.chkOffset->setChecked(false);
        QList<issueselect::IssueRow> rows;
        for (const int32_t issue : kHistory)
            rows << issueselect::MakeIssueRow(issue, QStringLiteral("x"), 10, 0, 0, 14, 0);
        w.chooser()->setLeftRows(rows);
        w.chooser()->cmdAddAll();
    }

    // Five media per history issue, each author's items shifted by the issue.
    void writeHistoryMedia(const QString& fileName) {
        for (int k = 0; k < 3; ++k) {
            QString text;
            for (int a = 0; a < 5; ++a)
                text += QStringLiteral("东陆晨报\t") + QString::fromUtf8(kAuthors[a]) + QLatin1Char('\t') +
                        QString::fromLatin1(kItems[(a + k) % 5]) + QStringLiteral("\r\n");
            ASSERT_TRUE(text::writeTextAtomic(app::IssueFolder(kHistory[k]) + fileName, text));
        }
    }

    // Every file under a folder with its bytes, in name order.
    static QStringList folderContent(const QString& folder) {
        QStringList out;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            out << QDir(folder).relativeFilePath(path) + QLatin1Char('=') +
                       QString::fromLatin1(f.readAll().toHex());
        }
        out.sort();
        return out;
    }

    static QStringList modelRows(const ui::KeyedListModel& m) {
        QStringList out;
        for (int r = 0; r < m.count(); ++r) out << m.row(r).texts.join(QLatin1Char('|'));
        return out;
    }

    static QStringList gridTexts(const uikit::FlexGrid& g) {
        QStringList out;
        for (int r = 0; r < g.rows(); ++r) {
            QStringList row;
            for (int c = 0; c < g.cols(); ++c) row << g.text(r, c);
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    // The run twice, the second time interfered with; ExpectHeld and ExpectArrivalsJoined
    // for a run that holds `states` under the name `holder`. Returns {undisturbed, disturbed}.
    template <typename Run>
    std::pair<QStringList, QStringList> twice(Run run, kit::Shared states, const QString& holder,
                                              Interference what = {}, Met* metOut = nullptr) {
        const int before = ws().Count();
        const QStringList undisturbed = run();
        EXPECT_EQ(ws().Count(), before);
        Met met;
        QStringList disturbed;
        if (!what.otherRun) what.otherRunsEach = otherRunsOn(states);
        {
            auto at = Arm(what, met);
            disturbed = run();
        }
        ExpectHeld(met, states, holder, before);
        ExpectArrivalsJoined(met, before);
        if (metOut) *metOut = met;
        return {undisturbed, disturbed};
    }
};

// 拆分与覆盖 of 批量媒体拆分与覆盖提取 while the combination cover of the batch window runs:
// refused, so the suspended step keeps counting into its own analysis.
TEST_F(HoldsHistoryTest, CoverStateTheCombinationCoverTurnsAwayTheCoverOfTheOtherWindow) {
    QTemporaryDir tmp;
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        const QString p = tmp.path() + QStringLiteral("/f%1.txt").arg(i);
        ASSERT_TRUE(text::writeTextAtomic(p, i % 2
                                                 ? QStringLiteral("m\tx\t3-31-3-3-3-3-3-3-3-3-3-3-3-3\r\n")
                                                 : QStringLiteral("m\tx\t31-310-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
                                                                  "n\ty\t0-1-3-3-3-3-3-3-3-3-3-3-3-3\r\n")));
        files << p;
    }
    const QString other = tmp.path() + QStringLiteral("/other.txt");
    ASSERT_TRUE(text::writeTextAtomic(other, QStringLiteral("o\tz\t310-310-3-3-3-3-3-3-3-3-3-3-3-3\r\n")));
    const QString out = tmp.path() + QStringLiteral("/out/pick.txt");
    QDir().mkpath(tmp.path() + QStringLiteral("/out"));

    cover::frmCoverEx batch(main.get());
    batch.panel()->files()->addPaths(files, false);
    batch.rebuildModes();
    batch.cboX()->setCurrentIndex(0);  // 4 选 2
    batch.panel()->games()->box(0)->setChecked(true);
    batch.panel()->games()->box(1)->setChecked(true);
    batch.txtFileCombo()->setText(out);
    batch.txtRangeCombo()->setText(QStringLiteral("1-10"));
    batch.txtRangeFinal()->setText(QStringLiteral("1-100"));
    batch.chkComboKeep()->setChecked(true);

    Interference what;
    what.otherRun = [&] {
        cover::frmCover single(main.get());
        single.panel()->files()->addPaths({other}, false);
        single.panel()->games()->box(0)->setChecked(true);
        single.panel()->games()->box(1)->setChecked(true);
        single.panel()->cmdCover();
        single.close();
        return main->GetPanelText();
    };
    const auto [undisturbed, disturbed] = twice(
        [&] {
            batch.cmdCombo();
            EXPECT_TRUE(main->GetPanelText().startsWith(QStringLiteral("媒体组合覆盖完毕")))
                << main->GetPanelText().toStdString();
            return folderContent(tmp.path() + QStringLiteral("/out"));
        },
        Shared::CoverState, batch.windowTitle(), what);
    ASSERT_EQ(undisturbed.size(), 7);  // six steps and the final file
    EXPECT_EQ(disturbed, undisturbed);
    batch.close();
}

// 统计匹配范围: the first pass keeps pointers into the working set; the history pass walks the
// chosen issues.
TEST_F(HoldsHistoryTest, OmbrastRangeStatisticsHoldTheWorkingSetAndTheIssue) {
    writeHistoryMedia(QStringLiteral("m.txt"));
    ombrast::frmOmbrast w(main.get());
    chooseHistory(w);
    const auto [undisturbed, disturbed] = twice(
        [&] {
            w.cmdRangeStat_MouseUp(0);
            EXPECT_EQ(main->GetPanelText(), QStringLiteral("匹配范围统计完毕。"));
            return modelRows(*w.mediaModel());
        },
        Shared::WorkingSet | Shared::CurrentIssue | Shared::IssueTable | Shared::ClassTables,
        w.windowTitle());
    ASSERT_GE(undisturbed.size(), 3);
    EXPECT_EQ(disturbed, undisturbed);
    w.close();
}

// The batch statistics judge each target under its own issue, the history through the cache.
TEST_F(HoldsHistoryTest, OmbrastBatchStatisticsHoldTheIssue) {
    writeHistoryMedia(QStringLiteral("m.txt"));
    QTemporaryDir tmp;
    ombrast::frmOmbrast w(main.get());
    chooseHistory(w);
    const QString summary = tmp.path() + QStringLiteral("/batch.txt");
    const auto [undisturbed, disturbed] = twice(
        [&] {
            dialogs->queueSave(summary);
            w.cmdRangeStat_MouseUp(1);
            EXPECT_EQ(main->GetPanelText(), QStringLiteral("批量统计完毕。"));
            return folderContent(tmp.path());
        },
        Shared::CurrentIssue | Shared::IssueTable | Shared::ClassTables, w.windowTitle());
    ASSERT_GE(undisturbed.size(), 3);  // the summary and the tables of two targets
    EXPECT_TRUE(undisturbed.first().startsWith(QStringLiteral("batch.txt=")))
        << undisturbed.first().toStdString();
    EXPECT_EQ(disturbed, undisturbed);
    w.close();
}

// 媒体定制统计 walks the chosen issues; during its turns the user's issue is current.
TEST_F(HoldsHistoryTest, VostridWalkHoldsTheIssue) {
    writeHistoryMedia(QStringLiteral("m.txt"));
    hithistory::frmVostridDC w(main.get());
    w.txtMediaRoot->setText(mediaRoot());
    w.fraIssue->optIssue[0]->setChecked(true);
    w.fraIssue->txtIssue->setText(QStringLiteral("2026001-2026003"));
    const int userIssue = model::CurrentIssueIndex();
    Met met;
    const auto [undisturbed, disturbed] = twice(
        [&] {
            w.cmdStat_MouseUp();
            EXPECT_EQ(main->GetPanelText(), QStringLiteral("媒体命中统计完毕。"));
            return gridTexts(*w.grdHits);
        },
        Shared::CurrentIssue | Shared::IssueTable, w.windowTitle(), {}, &met);
    ASSERT_GE(undisturbed.size(), 3);
    EXPECT_EQ(disturbed, undisturbed);
    EXPECT_EQ(met.currentIndexSeen, userIssue);
    w.close();
}

// Prelund定制分类 rates a single-bet set under the current issue; the set's loader hands out
// turns, during which the run holds the issue and the issue table, so an issue switch or an
// odds import meanwhile is refused and the four group files come out the same.
TEST_F(HoldsHistoryTest, PrelundSetClassificationHoldsTheIssue) {
    QTemporaryDir out;
    const QString set = out.path() + QStringLiteral("/long.txt");
    testing_support::putBytes(set, QByteArray("33333333333333\r\n11111111111111\r\n").repeated(2000));
    classify::frmPrelund w(main.get());
    w.findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(set);
    w.findChild<QLineEdit*>(QStringLiteral("txtFolder"))->setText(out.path());
    const auto [undisturbed, disturbed] = twice(
        [&] {
            for (const QString& f : QDir(out.path()).entryList({QStringLiteral("long-*")}, QDir::Files))
                QFile::remove(out.path() + QLatin1Char('/') + f);
            w.cmdMerge();
            EXPECT_EQ(main->GetPanelText(), QStringLiteral("单注集合分类并保存完毕。"));
            QStringList files;
            for (const QString& f :
                 QDir(out.path()).entryList({QStringLiteral("long-*")}, QDir::Files, QDir::Name))
                files << f + QLatin1Char('=') + text::readText(out.path() + QLatin1Char('/') + f);
            return files;
        },
        Shared::CurrentIssue | Shared::IssueTable, w.windowTitle());
    ASSERT_FALSE(undisturbed.isEmpty());
    EXPECT_EQ(disturbed, undisturbed);
    w.close();
}

// 加 载 of 媒体定制统计 with an empty working set first imports the current issue's media files
// of the media root into it and then reads their authors, with turns in between: the run holds
// the working set and the issue from the start, and what arrives meanwhile joins after it.
TEST_F(HoldsHistoryTest, VostridAuthorLoadHoldsTheWorkingSetItFills) {
    runCommand(QStringLiteral("ClearAll"));
    ASSERT_EQ(ws().Count(), 0);
    QString text;
    for (int a = 0; a < 5; ++a)
        text += QStringLiteral("东陆晨报\t") + QString::fromUtf8(kAuthors[a]) + QLatin1Char('\t') +
                QString::fromLatin1(kItems[a]) + QStringLiteral("\r\n");
    ASSERT_TRUE(
        text::writeTextAtomic(app::IssueFolder(model::CurrentIssue()) + QStringLiteral("m.txt"), text));
    hithistory::frmVostridDC w(main.get());
    w.txtMediaRoot->setText(mediaRoot());
    Met met;
    {
        const auto armed = Arm(Interference{}, met);
        w.cmdAuthorLoad_MouseUp();
    }
    ASSERT_TRUE(met.fired);
    // The set is being filled then: the commands on it are turned away while it is.
    EXPECT_TRUE(met.clearAll.endsWith(QStringLiteral("请等它完成后再试。"))) << met.clearAll.toStdString();
    EXPECT_TRUE(met.importCommand.endsWith(QStringLiteral("请等它完成后再试。")))
        << met.importCommand.toStdString();
    EXPECT_EQ(met.clearedByCommand, 0);
    EXPECT_EQ(met.importedByCommand, 0);
    const QString named = QStringLiteral("「") + w.windowTitle() + QStringLiteral("」");
    EXPECT_TRUE(met.issueChange.startsWith(named)) << met.issueChange.toStdString();
    EXPECT_EQ(met.currentIndexSeen, met.issueBoxBefore);
    EXPECT_EQ(main->GetPanelText(), QStringLiteral("加载媒体作者名称：5条。"));
    EXPECT_EQ(w.authors().count(), 5);
    ExpectArrivalsJoined(met, 5);
    w.close();
}

// 媒体平均命中统计 walks the chosen issues through the kit's walk: its first turn comes after
// the first file of the first (past) issue, and that turn sees the user's issue.
TEST_F(HoldsHistoryTest, AverageStatisticsWalkShowsTheUsersIssueAndHoldsIt) {
    writeHistoryMedia(QStringLiteral("m.txt"));
    stattools::frmAveStat w(main.get());
    w.txtMediaRoot->setText(mediaRoot());
    w.fraIssue->optIssue[0]->setChecked(true);
    w.fraIssue->txtIssue->setText(QStringLiteral("2026001-2026003"));
    w.chkFilter->setChecked(false);
    const int userIssue = model::CurrentIssueIndex();
    ASSERT_EQ(userIssue, 3);
    // Right after the first turn the run has the first walked issue current again.
    int walkedIssue = -1;
    w.onRunYield = [&] {
        if (walkedIssue < 0) walkedIssue = model::CurrentIssueIndex();
    };
    Met met;
    const auto [undisturbed, disturbed] = twice(
        [&] {
            w.cmdStat_MouseUp();
            EXPECT_EQ(main->GetPanelText(), QStringLiteral("媒体命中统计完毕。"));
            return modelRows(*w.model());
        },
        Shared::CurrentIssue | Shared::IssueTable, w.windowTitle(), {}, &met);
    ASSERT_EQ(undisturbed.size(), 3 + 4);  // three issues, a blank row and three summary rows
    EXPECT_EQ(disturbed, undisturbed);
    EXPECT_EQ(walkedIssue, 0);
    EXPECT_EQ(met.currentIndexSeen, userIssue);
    w.close();
}

// 冷热温赔率超媒生成器 makes each issue current for its tasks.
TEST_F(HoldsHistoryTest, ColdHotRunHoldsTheIssue) {
    QTemporaryDir tmp;
    coldhot::frmLRW w(main.get());
    w.txtFolder->setText(tmp.path() + QLatin1Char('/'));
    w.fraIssue->optIssue[0]->setChecked(true);
    w.fraIssue->txtIssue->setText(QStringLiteral("2026001-2026003"));
    ASSERT_TRUE(w.AddTask(QStringLiteral("热1"), 4, true));
    const auto [undisturbed, disturbed] = twice(
        [&] {
            w.cmdLRW_MouseUp();
            EXPECT_TRUE(main->GetPanelText().startsWith(QStringLiteral("冷热温媒体生成完毕。")))
                << main->GetPanelText().toStdString();
            return folderContent(tmp.path());
        },
        Shared::CurrentIssue | Shared::IssueTable, w.windowTitle());
    ASSERT_EQ(undisturbed.size(), 3);  // one media file an issue
    EXPECT_EQ(disturbed, undisturbed);
    w.close();
}

// 注码分布 over the working set, and the hits statistics pressed meanwhile: 媒体相同场次 is
// refused before it adds its column.
TEST_F(HoldsHistoryTest, DistributionHoldsTheSetAndSameMatchesAddsNoColumnMeanwhile) {
    ASSERT_FALSE(ws().HasSameColumn());
    Interference what;
    what.otherRun = [&] {
        const mainwin::Hotkey* q = mainwin::FindHotkey('Q', 0);
        EXPECT_TRUE(q);
        if (q) main->Menus().Dispatch().RunAction(q->action, 0);
        return main->GetPanelText();
    };
    const auto [undisturbed, disturbed] = twice(
        [&] {
            runCommand(QStringLiteral("Stat-Distribute"));
            EXPECT_EQ(main->GetPanelText(), QStringLiteral("注码分布统计完毕。"));
            QStringList shares;
            for (int m = 0; m < 14; ++m)
                for (int r = 0; r < 3; ++r) shares << QString::number(model::StakeDistribution.at(r, m));
            return shares;
        },
        Shared::WorkingSet, QStringLiteral("注码分布"), what);
    EXPECT_EQ(disturbed, undisturbed);
    EXPECT_FALSE(ws().HasSameColumn());
}

// 覆盖统计 of the main window.
TEST_F(HoldsHistoryTest, CoverStatisticsHoldTheSet) {
    const auto [undisturbed, disturbed] = twice(
        [&] {
            runCommand(QStringLiteral("Stat-Cover"));
            const stats::CoverSetTable& sets = main->CoverStats().CoverSets();
            QStringList sizes{main->GetPanelText()};
            for (int32_t n = 0; n <= sets.UBound(); ++n) sizes << QString::number(sets.Size(n));
            return sizes;
        },
        Shared::WorkingSet, QStringLiteral("覆盖统计"));
    EXPECT_TRUE(undisturbed.first().startsWith(QStringLiteral("覆盖统计完毕")))
        << undisturbed.first().toStdString();
    EXPECT_EQ(disturbed, undisturbed);
}

// 赔率匹配统计: the collection pass makes the issues of the range current.
TEST_F(HoldsHistoryTest, OddsMatchStatisticsHoldTheIssueTheSetAndTheTables) {
    writeHistoryMedia(QStringLiteral("m.zsm"));
    QTemporaryDir tmp;
    stats::MatchOptions() = {};
    stats::MatchOptions().MatchOutFolder = tmp.path();
    stats::MatchOptions().MatchFromIndex = 0;
    stats::MatchOptions().MatchToIndex = 2;
    stats::MatchOptions().MatchOutputs = 63;
    Interference what;
    what.otherRun = [&] {
        const stats::RunResult r = stats::MediaMatchAve(oddsmatch::MainWindowHooks(*main, &ws()));
        EXPECT_EQ(r.End, stats::RunEnd::Busy);
        return main->GetPanelText();
    };
    const auto [undisturbed, disturbed] = twice(
        [&] {
            const stats::RunResult r = stats::OddsMatchStatRun(oddsmatch::MainWindowHooks(*main, &ws()));
            EXPECT_EQ(r.End, stats::RunEnd::Done);
            return folderContent(tmp.path());
        },
        Shared::WorkingSet | Shared::CurrentIssue | Shared::IssueTable | Shared::MatchTables,
        QStringLiteral("赔率匹配统计"), what);
    ASSERT_GE(undisturbed.size(), 3);
    EXPECT_EQ(disturbed, undisturbed);
    stats::MatchOptions() = {};
}

// Ctrl and a click on the logo: the saved media of the issues from the current one on.
TEST_F(HoldsHistoryTest, PastIssueHitStatisticsHoldTheIssue) {
    writeHistoryMedia(QStringLiteral("足彩-媒体数据1.txt"));
    QComboBox* box = main->findChild<QComboBox*>(QStringLiteral("cboIssue"));
    box->setCurrentIndex(0);
    settle();
    ASSERT_EQ(model::CurrentIssueIndex(), 0);
    const auto [undisturbed, disturbed] = twice(
        [&] {
            main->picLogo_MouseUp(2);
            return QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        },
        Shared::CurrentIssue | Shared::IssueTable, QStringLiteral("媒体命中统计"));
    ASSERT_EQ(undisturbed.size(), 4);  // three issues and the end of the last line
    EXPECT_EQ(disturbed, undisturbed);
}

}  // namespace test_holds_history

namespace test_holds_history {

// 媒体分组统计 measures the media it copied under the current issue, handing out a turn after
// the first media of the first group: the issue change of that turn is refused and every group
// is measured under the user's issue, as in an undisturbed run.
TEST_F(HoldsHistoryTest, GroupStatisticsHoldTheIssueTheyMeasureUnder) {
    stattools::frmGroupAve w(main.get());
    w.txtSize->setText(QStringLiteral("1"));
    w.chkFilter->setChecked(false);
    const int userIssue = model::CurrentIssueIndex();
    const auto [undisturbed, disturbed] = twice(
        [&] {
            w.cmdForward_MouseUp();
            return modelRows(*w.model());
        },
        Shared::CurrentIssue, w.windowTitle());
    ASSERT_EQ(undisturbed.size(), 10);  // one group per media of the set
    EXPECT_EQ(disturbed, undisturbed);
    EXPECT_EQ(model::CurrentIssueIndex(), userIssue);
    w.close();
}

}  // namespace test_holds_history
