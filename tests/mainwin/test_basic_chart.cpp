// The basic-information chart: what it shows of an issue record (sources, matches without
// data, results, no issue), and the chart in the main window (issue switch, odds view,
// stake distribution, the chart mode and its setting), its bars checked against the list.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLegend>
#include <QTreeWidget>

#include "MainwinFixture.h"
#include "mainwin/BasicChartData.h"
#include "mainwin/BasicChartView.h"
#include "mainwin/CommandDispatch.h"
#include "mainwin/ListColumnsView.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "stats/HitsCheck.h"
#include "support/ScriptedDialogService.h"
#include "workset/MediaWorkingSet.h"

namespace test_basic_chart {

using mainwin::BasicChartData;
using mainwin::ChartSource;

namespace {

// Row k of the table is a result in the order 3, 1, 0 and column m a match, so each match gets the
// same three shares. The table spans exactly `matches` columns, which lets a test make one that is
// a match short.
model::SingleTable sharesTable(int matches, float a, float b, float c) {
    model::SingleTable t(matches);
    for (int m = 0; m < matches; ++m) {
        t(0, m) = a;
        t(1, m) = b;
        t(2, m) = c;
    }
    return t;
}

model::IssueRecord sampleRecord() {
    model::IssueRecord r;
    r.Issue = 2026009;
    r.Teams.dim(14);
    for (int m = 0; m < 14; ++m) {
        // The home name ends in a space on purpose. The expected category is "主1\n客1", so the
        // chart data has to trim the name before joining the two.
        r.Teams(0, m) = QStringLiteral("主%1 ").arg(m + 1);
        r.Teams(1, m) = QStringLiteral("客%1").arg(m + 1);
    }
    // The odds and the votes differ in each of the three results, so a series filled from the
    // wrong table shows up as a wrong figure.
    r.Probs = sharesTable(14, 0.5f, 0.3f, 0.2f);
    r.Votes = sharesTable(14, 0.6f, 0.25f, 0.15f);
    return r;
}

// The order is kept as built, so comparing this list with an expected one checks the order of the
// sources as well as which ones are there.
std::vector<ChartSource> sourcesOf(const BasicChartData& d) {
    std::vector<ChartSource> v;
    for (const auto& s : d.sources) v.push_back(s.source);
    return v;
}

}  // namespace

// ---- the chart data ---------------------------------------------------------------------

TEST(BasicChartDataTest, SourcesFollowWhatTheRecordHolds) {
    const model::IssueRecord full = sampleRecord();
    model::IssueRecord noVotes = full;
    noVotes.Votes.clear();
    model::IssueRecord nothing = full;
    nothing.Votes.clear();
    nothing.Probs.clear();
    const model::SingleTable stakes = sharesTable(14, 0.2f, 0.3f, 0.5f);
    // One column short of the 14 matches. Such a table is left out as a whole; its 13 usable
    // matches are not drawn.
    const model::SingleTable shortStakes = sharesTable(13, 0.2f, 0.3f, 0.5f);

    // A case points at its record and table and does not copy them, so those locals have to be
    // declared before the list of cases and stay alive through the loop.
    struct Case {
        const char* name;
        const model::IssueRecord* record;
        const model::SingleTable* stakes;
        std::vector<ChartSource> expected;
    };
    // A default table stands for "no distribution counted".
    const model::SingleTable none;
    const std::vector<Case> cases = {
        {"odds and votes", &full, &none, {ChartSource::Odds, ChartSource::Votes}},
        {"with stakes", &full, &stakes, {ChartSource::Odds, ChartSource::Votes, ChartSource::Stakes}},
        {"stakes short of 14", &full, &shortStakes, {ChartSource::Odds, ChartSource::Votes}},
        {"no votes", &noVotes, &none, {ChartSource::Odds}},
        {"no odds or votes", &nothing, &none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BasicChartData d = mainwin::BuildBasicChartData(c.record, *c.stakes);
        EXPECT_EQ(d.issue, 2026009);
        ASSERT_EQ(d.categories.size(), 14);
        EXPECT_EQ(d.categories[0], QStringLiteral("主1\n客1"));
        // Vector equality is sensitive to order: odds come first, then votes, then stakes. The
        // view's set order and the fixed source indices used below depend on this.
        EXPECT_EQ(sourcesOf(d), c.expected);
        // The text for an empty chart is present exactly when no source is. In the last case the
        // issue number and the 14 categories are still filled, so a record without data differs
        // from having no record.
        EXPECT_EQ(d.emptyText.isEmpty(), !c.expected.empty());
    }
    const BasicChartData d = mainwin::BuildBasicChartData(&full, stakes);
    // The index order turns round here: the tables are (result, match), while percent is
    // [match][result]. The expected value widens the float before multiplying, because 0.15f is
    // not exactly 0.15: it gives about 15.0000006, and a plain 15.0 would fail the comparison.
    EXPECT_DOUBLE_EQ(d.sources[0].percent[3][0], double(0.5f) * 100.0);
    EXPECT_DOUBLE_EQ(d.sources[1].percent[3][2], double(0.15f) * 100.0);
    EXPECT_DOUBLE_EQ(d.sources[2].percent[13][2], double(0.5f) * 100.0);
}

TEST(BasicChartDataTest, NoIssueGivesAnEmptyChartWithAText) {
    // A full stakes table is passed along with the null record, to show that stakes alone do not
    // make a chart.
    const BasicChartData d = mainwin::BuildBasicChartData(nullptr, sharesTable(14, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(d.issue, 0);
    EXPECT_TRUE(d.sources.empty());
    EXPECT_TRUE(d.categories.isEmpty());
    EXPECT_FALSE(d.emptyText.isEmpty());
    // The arguments after the data are source, result and match, counted from 0. There is no
    // source 0 here, so the tip has to check its indices and answer with an empty text.
    EXPECT_TRUE(mainwin::BasicChartTip(d, 0, 0, 0).isEmpty());
}

TEST(BasicChartDataTest, MatchesWithoutDataHaveNoBarsAndResultsAreKept) {
    model::IssueRecord r = sampleRecord();
    // Three zero shares mean that the match has no data. Its neighbour at index 5 keeps its bars,
    // so the gap is judged for each match and not for the whole source.
    r.Probs(0, 4) = r.Probs(1, 4) = r.Probs(2, 4) = 0;  // odds missing at match 5
    r.Votes.dim(10);                                    // votes only for matches 1..10
    // A share of 1 is the whole, which the tip for match 4 below shows as 100.0%.
    for (int m = 0; m < 10; ++m) r.Votes(0, m) = 1;
    // The codes 0, 1 and 2 are result indices, standing for 3, 1 and 0, and pass through
    // unchanged. The codes 3 and 4 become -1.
    r.Results = {0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    const BasicChartData d = mainwin::BuildBasicChartData(&r, {});
    ASSERT_EQ(d.sources.size(), 2u);
    EXPECT_FALSE(d.sources[0].present[4]);
    EXPECT_TRUE(d.sources[0].present[5]);
    EXPECT_TRUE(d.sources[1].present[9]);
    // Index 10 lies beyond the ten vote columns. It has to count as absent without being read from
    // the table.
    EXPECT_FALSE(d.sources[1].present[10]);
    EXPECT_TRUE(mainwin::BasicChartTip(d, 0, 0, 4).isEmpty());
    EXPECT_TRUE(mainwin::BasicChartTip(d, 1, 0, 13).isEmpty());
    // "*" and "?" are no known result.
    const std::array<int, 14> results = {0, 1, 2, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(d.result, results);
    // Source 0, result index 1, match index 1: match number 02, the odds share 0.3 shown as 30.0%,
    // and result code 1, which is the outcome "1". In the next line match 4 has the result -1, so
    // its tip has no 彩果 line at all.
    EXPECT_EQ(mainwin::BasicChartTip(d, 0, 1, 1), QStringLiteral("02 主2 - 客2\n赔率胜率 1：30.0%\n彩果：1"));
    EXPECT_EQ(mainwin::BasicChartTip(d, 1, 0, 3), QStringLiteral("04 主4 - 客4\n投票 3：100.0%"));
}

// ---- the chart in the main window -------------------------------------------------------

class BasicChartWindowTest : public MainwinTest {
protected:
    void TearDown() override {
        // The distribution is global and would outlive the window, adding a third source to the
        // charts of the tests that run next.
        model::StakeDistribution = model::OutcomeShares();
        MainwinTest::TearDown();
    }

    // Loads the main window and imports the bundled sample media through the toolbar.
    void loadWithSample(frmMain& w, ui::ScriptedDialogService& dialogs) {
        w.Load(QString());
        // The answer has to be queued before the click, since the open dialog is asked for during
        // the dispatch. A failed assertion in this helper returns from the helper alone, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        dialogs.queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
        w.Menus().Dispatch().ToolbarClick(0);
        ASSERT_GT(w.WorkingSet()->Count(), 0);
    }
    // 注码分布 from the media list's pop-up menu.
    static void countDistribution(frmMain& w) {
        w.Menus().Dispatch().PopupClick(mainwin::Source::MediaPopup, QStringLiteral("Stat-Distribute"));
        ASSERT_EQ(w.GetPanelText(), QStringLiteral("注码分布统计完毕。"));
    }

    static QStringList categories(const mainwin::BasicChartView& v) {
        // A chart without a category axis gives an empty list, which is how the test without an
        // issue sees that nothing was drawn.
        for (QAbstractAxis* a : v.chart()->axes(Qt::Horizontal))
            if (auto* x = qobject_cast<QBarCategoryAxis*>(a)) return x->categories();
        return {};
    }
    static QStringList setNames(const mainwin::BasicChartView& v) {
        QStringList names;
        for (const QBarSet* s : v.BarSets()) names << s->label();
        return names;
    }
    // Each bar (result k, source s, match m) against the list's text in column first + k.
    static void expectBarsMatchList(frmMain& w, ChartSource source, int firstColumn, bool leadingZero) {
        const mainwin::BasicChartView& v = *w.BasicChart();
        const QList<QBarSet*> sets = v.BarSets();
        int checked = 0;
        for (int i = 0; i < sets.size(); ++i) {
            // SetSource gives a position in Data().sources, not a ChartSource, so the kind is
            // looked up there before it is compared.
            if (v.Data().sources[v.SetSource(i)].source != source) continue;
            const int k = v.SetOutcome(i);
            for (int m = 0; m < 14; ++m) {
                // Row m is taken to be match m + 1, so this check holds only while the list stands
                // in match order.
                QString shown = w.lvwBasic()->topLevelItem(m)->text(firstColumn + k);
                // The stake columns pad to two digits: "05.0%" becomes "5.0%" to match the number
                // formatted from the bar. In "0.5%" or "0%" the zero is the number's own digit and
                // stays.
                if (leadingZero && shown.startsWith(QLatin1Char('0')) && shown.size() > 1 &&
                    shown[1] != '%' && shown[1] != '.')
                    shown.remove(0, 1);
                EXPECT_EQ(QString::number(sets[i]->at(m), 'f', 1) + QLatin1Char('%'), shown)
                    << "set " << sets[i]->label().toStdString() << " match " << m + 1;
                ++checked;
            }
        }
        // Three results at 14 matches make 42. Without this count the check would pass when the
        // chart has no set of the wanted source.
        EXPECT_EQ(checked, 42);
    }
};

TEST_F(BasicChartWindowTest, CurrentIssueWithOddsAndVotes) {
    frmMain w;
    w.Load(QString());
    ASSERT_EQ(model::CurrentIssue(), 2026004);
    const mainwin::BasicChartView& v = *w.BasicChart();
    EXPECT_EQ(v.Data().issue, 2026004);
    const QStringList cats = categories(v);
    ASSERT_EQ(cats.size(), 14);
    // The chart data joins the team names with a line feed, while the axis labels carry "<br>", so
    // the view converts one into the other.
    for (int m = 0; m < 14; ++m)
        EXPECT_EQ(cats[m], w.lvwBasic()->topLevelItem(m)->text(1) + QStringLiteral("<br>") +
                               w.lvwBasic()->topLevelItem(m)->text(2));
    // Sets are grouped by result first and by source within it, so that the bars of one result
    // stand side by side for comparison.
    EXPECT_EQ(setNames(v),
              QStringList({QStringLiteral("3 赔率"), QStringLiteral("3 投票"), QStringLiteral("1 赔率"),
                           QStringLiteral("1 投票"), QStringLiteral("0 赔率"), QStringLiteral("0 投票")}));
    EXPECT_TRUE(v.EmptyText().isEmpty());
    // No result is known for this issue: no bar is marked.
    for (const QBarSet* s : v.BarSets()) EXPECT_TRUE(s->selectedBars().isEmpty()) << s->label().toStdString();

    // The bars show the shares the list shows (win rates in the win-rate view, votes).
    w.setOddsView(1);
    // The list is filled again after the view is switched, so that its odds columns hold
    // percentages that can be compared with the bars. Columns 4 to 6 are then the win rates and 8
    // to 10 the votes, for results 3, 1 and 0.
    w.ShowIssueInfo(model::CurrentIssueIndex());
    expectBarsMatchList(w, ChartSource::Odds, 4, false);
    expectBarsMatchList(w, ChartSource::Votes, 8, false);
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(BasicChartWindowTest, SwitchingIssueRedrawsAndMarksTheResult) {
    frmMain w;
    w.Load(QString());
    w.cboIssue()->setCurrentIndex(2);  // 2026003, with a result
    ASSERT_EQ(model::CurrentIssue(), 2026003);
    const mainwin::BasicChartView& v = *w.BasicChart();
    EXPECT_EQ(v.Data().issue, 2026003);
    ASSERT_EQ(categories(v).size(), 14);
    EXPECT_EQ(categories(v)[0], w.lvwBasic()->topLevelItem(0)->text(1) + QStringLiteral("<br>") +
                                    w.lvwBasic()->topLevelItem(0)->text(2));
    const QList<QBarSet*> sets = v.BarSets();
    ASSERT_EQ(sets.size(), 6);
    int marked = 0;
    for (int m = 0; m < 14; ++m) {
        const QString result = w.lvwBasic()->topLevelItem(m)->text(3);
        // The list's text is turned into the result index that SetOutcome uses. Any other text
        // gives -1, which equals no set's result, so no bar may be marked at that match.
        const int k = result == QStringLiteral("3")   ? 0
                      : result == QStringLiteral("1") ? 1
                      : result == QStringLiteral("0") ? 2
                                                      : -1;
        for (int i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(sets[i]->isBarSelected(m), v.SetOutcome(i) == k) << "match " << m + 1 << " set " << i;
            marked += sets[i]->isBarSelected(m);
        }
    }
    // If the list showed no results, the loop above would agree with a chart without marks; this
    // count rules that out.
    EXPECT_EQ(marked, 28);  // two sources at each of the 14 matches

    // Back to an issue without a result: the marks go with the old record.
    w.cboIssue()->setCurrentIndex(3);
    EXPECT_EQ(w.BasicChart()->Data().issue, 2026004);
    // The sets are fetched again here, because the pointers in `sets` belong to the drawing of the
    // earlier issue.
    for (const QBarSet* s : w.BasicChart()->BarSets()) EXPECT_TRUE(s->selectedBars().isEmpty());
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(BasicChartWindowTest, IssueWithoutVotesHasOnlyTheOddsSeries) {
    // The file has to go before Load, so that the issue is read without votes.
    ASSERT_TRUE(QFile::remove(home + QStringLiteral("Media/toto-2026004/toto-2026004-vote.txt")));
    frmMain w;
    w.Load(QString());
    ASSERT_EQ(model::CurrentIssue(), 2026004);
    const mainwin::BasicChartView& v = *w.BasicChart();
    EXPECT_EQ(categories(v).size(), 14);
    EXPECT_EQ(setNames(v),
              QStringList({QStringLiteral("3 赔率"), QStringLiteral("1 赔率"), QStringLiteral("0 赔率")}));
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(BasicChartWindowTest, NoCurrentIssueDrawsAnEmptyChart) {
    frmMain w;
    w.Load(QString());
    // The table is emptied after Load, so the window still holds a chart of an issue that no
    // longer exists and has to clear it when drawing.
    model::ResetIssueTable();
    w.setBasicChartMode(true);
    w.DrawBasicChart();
    const mainwin::BasicChartView& v = *w.BasicChart();
    EXPECT_TRUE(v.BarSets().isEmpty());
    EXPECT_TRUE(categories(v).isEmpty());
    EXPECT_EQ(v.EmptyText(), QStringLiteral("没有当前期次。"));
    // Grabbing the widget runs its painting with no sets and no categories.
    EXPECT_FALSE(w.BasicChart()->grab().isNull());
    // The odds view and the expectation basis redraw without an issue too.
    w.setOddsView(1);
    w.ShowIssueInfo(-1);
    EXPECT_TRUE(w.BasicChart()->BarSets().isEmpty());
}

TEST_F(BasicChartWindowTest, StakeDistributionAddsItsSeries) {
    frmMain w;
    w.Load(QString());
    model::OutcomeShares dist(14);
    for (int m = 0; m < 14; ++m) {
        // The shares differ from match to match and add up to 1: match 1 has 5%, 30% and 65%,
        // match 14 has 18%, 30% and 52%. Shares below 10% bring out the list's padded zero.
        dist(0, m) = 0.05f + 0.01f * float(m);
        dist(1, m) = 0.3f;
        dist(2, m) = 0.65f - 0.01f * float(m);
    }
    model::StakeDistribution = dist;
    w.ShowMatchDistribution(model::StakeDistribution);
    EXPECT_EQ(w.BasicChart()->BarSets().size(), 9);
    // Within result 3 the order is odds, votes, stakes, so the stakes set is the third.
    EXPECT_EQ(w.BasicChart()->BarSets()[2]->label(), QStringLiteral("3 注码"));
    expectBarsMatchList(w, ChartSource::Stakes, 12, true);
    // Nine sets in the legend's one row: its font gets smaller in a narrow window, so that no
    // name is elided, and comes back to full size in a wide one.
    w.setBasicChartMode(true);
    // The legend is fitted to a laid-out width, so the window is shown and the events are
    // processed after each resize before the font is read.
    w.show();
    w.resize(800, 745);
    QCoreApplication::processEvents();
    const double full = w.BasicChart()->font().pointSizeF();
    EXPECT_LT(w.BasicChart()->chart()->legend()->font().pointSizeF(), full);
    w.resize(1400, 745);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.BasicChart()->chart()->legend()->font().pointSizeF(), full);
    ASSERT_TRUE(w.ExitProgram());
}

// The list sorted by 序号 descending (match 14 on top) before 注码分布 is counted: each match's
// figures go into the row that carries its key, wherever that row stands now.
TEST_F(BasicChartWindowTest, StakeDistributionFindsEachMatchRowByItsKeyInASortedList) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    ASSERT_NO_FATAL_FAILURE(loadWithSample(w, dialogs));
    QTreeWidget* list = w.lvwBasic();
    // The first click sorts ascending and the second descending; the assertion below makes sure of
    // it.
    Q_EMIT list->header()->sectionClicked(0);
    Q_EMIT list->header()->sectionClicked(0);
    ASSERT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("14"));

    ASSERT_NO_FATAL_FAILURE(countDistribution(w));
    const auto cells = stats::MatchDistributionTexts(model::StakeDistribution, stats::MatchStakeTotals);
    // With equal figures for matches 1 and 14, a distribution written by row position could go
    // unnoticed.
    ASSERT_NE(cells[0], cells[13]) << "the sample cannot tell match 1 from match 14";
    const int first = list->columnCount() - 4;
    ASSERT_EQ(list->topLevelItemCount(), 14);
    for (int i = 0; i < 14; ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        const QString key = row->data(0, mainwin::kRowKeyRole).toString();
        // The match number follows a four-character prefix in the key. Text that is no number
        // converts to 0, which the range check rejects.
        const int m = key.mid(4).toInt();
        ASSERT_TRUE(m >= 1 && m <= 14) << key.toStdString();
        EXPECT_EQ(row->text(0), key.mid(4));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(row->text(first + c), cells[size_t(m - 1)][size_t(c)])
                << key.toStdString() << " column " << first + c;
    }
    // The import leaves the media list changed, so the flag is cleared before the program is asked
    // to exit.
    w.WorkingSet()->setMediaListDirty(false);
    ASSERT_TRUE(w.ExitProgram());
}

// The rows shown again (the odds view switched, another issue chosen) keep showing the stake
// distribution that the chart keeps drawing, each match in its own row.
TEST_F(BasicChartWindowTest, TheDistributionColumnsStayWhenTheIssueIsShownAgain) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    ASSERT_NO_FATAL_FAILURE(loadWithSample(w, dialogs));
    ASSERT_NO_FATAL_FAILURE(countDistribution(w));
    const auto cells = stats::MatchDistributionTexts(model::StakeDistribution, stats::MatchStakeTotals);
    // Empty expected texts would match columns that had been wiped.
    ASSERT_FALSE(cells[0][0].isEmpty());
    QTreeWidget* list = w.lvwBasic();
    const int first = list->columnCount() - 4;
    // The expected texts are taken once, right after the count, and each later step is held
    // against them. BasicRow takes match numbers from 1, while the cells are counted from 0.
    auto expectColumns = [&](const char* where) {
        SCOPED_TRACE(where);
        ASSERT_EQ(list->topLevelItemCount(), 14);
        for (int m = 1; m <= 14; ++m) {
            const QTreeWidgetItem* row = mainwin::BasicRow(list, m);
            ASSERT_TRUE(row) << m;
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(row->text(first + c), cells[size_t(m - 1)][size_t(c)])
                    << "match " << m << " column " << c;
        }
        EXPECT_EQ(w.BasicChart()->BarSets().size(), 9);
    };
    expectColumns("counted");
    w.setOddsView(1);  // what the 胜率 button does
    w.ShowIssueInfo(model::CurrentIssueIndex());
    expectColumns("win rates shown");
    w.setOddsView(0);
    w.ShowIssueInfo(model::CurrentIssueIndex());
    QComboBox* issues = w.cboIssue();
    ASSERT_GT(issues->count(), 1);
    // An index other than the current one is needed, since choosing the same entry again signals
    // no change.
    issues->setCurrentIndex(issues->currentIndex() == 0 ? 1 : 0);
    ASSERT_EQ(model::CurrentIssueIndex(), issues->currentIndex());
    expectColumns("another issue");
    w.WorkingSet()->setMediaListDirty(false);
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(BasicChartWindowTest, ChartModeCoversTheListAndIsKept) {
    {
        frmMain w;
        w.Load(QString());
        mainwin::BasicChartView* v = w.BasicChart();
        EXPECT_FALSE(w.BasicChartMode());
        EXPECT_FALSE(v->isVisible());
        w.findChild<QCheckBox*>(QStringLiteral("chkBasicChart"))->click();
        EXPECT_TRUE(w.BasicChartMode());
        EXPECT_TRUE(v->isVisible());
        // The chart is placed in the list's own coordinates and fills it completely, header
        // included.
        EXPECT_EQ(v->geometry(), w.lvwBasic()->rect());
        // The list's scroll bars would stand over the chart; they come back with the list.
        EXPECT_EQ(w.lvwBasic()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        w.setBasicChartMode(false);
        EXPECT_FALSE(v->isVisible());
        EXPECT_EQ(w.lvwBasic()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        w.setBasicChartMode(true);
        // The job list in the pane hides the chart with the basic list.
        w.ShowJobList(true);
        EXPECT_FALSE(v->isVisible());
        w.ShowJobList(false);
        EXPECT_TRUE(v->isVisible());
        ASSERT_TRUE(w.ExitProgram());
    }
    // Read after the first window has exited and been destroyed, so the mode has to come from the
    // stored setting when the second window loads.
    EXPECT_EQ(settings::GetSetting(mainwin::keys::BasicChart), QStringLiteral("1"));
    // The issue index is global and survives the first window; -1 lets the second one load as in a
    // fresh start.
    model::setCurrentIssueIndex(-1);
    frmMain w;
    w.Load(QString());
    EXPECT_TRUE(w.BasicChartMode());
    EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("chkBasicChart"))->isChecked());
    EXPECT_TRUE(w.BasicChart()->isVisible());
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_basic_chart
