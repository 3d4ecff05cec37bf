// The check of uses without hold: a run that has handed out a turn and then reads or changes a
// shared state it does not hold is recorded (the state, the run's window, the caller); code
// inside a turn is someone else's, code of the run before its first turn may copy what it
// needs, a hold at the run's depth covers its own calls, and nothing is recorded once the run
// ended. The test main fails every test that leaves a recorded use: each row takes them.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <functional>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/turns/Touch.h"
#include "platform/turns/Turns.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "stats/MatchKernel.h"
#include "stats/MatchRuns.h"
#include "support/TurnInterference.h"
#include "tools/kit/RunScope.h"
#include "tools/hithistory/ombrast/OmbrastClassTables.h"
#include "tools/kit/SharedHold.h"
#include "workset/MediaWorkingSet.h"
#include "workset/SetHold.h"

namespace test_use_without_hold {
namespace {

using kit::Shared;

struct Row {
    const char* what;
    Shared held;                                             // what the run's scope holds
    std::function<void(MediaWorkingSet&)> run;               // the run's body, inside its scope
    std::vector<std::pair<uint32_t, const char*>> recorded;  // state, caller named in the use
};

void readIssue() { (void)model::CurrentRecord(); }

}  // namespace

TEST(UseWithoutHold, ARunThatUsesAStateAfterItsFirstTurnWithoutHoldingItIsRecorded) {
    model::ResetIssueTable();
    model::SetIssueList({2026001, 2026002});
    model::setCurrentIssueIndex(1);
    turns::TakeUnheldUses();
    const std::vector<Row> rows = {
        {"the issue read after a turn, nothing held",
         Shared::None,
         [](MediaWorkingSet&) {
             ui::yield();
             readIssue();
         },
         {{turns::state::CurrentIssue, "readIssue"}}},
        {"what the run needs copied before its first turn",
         Shared::None,
         [](MediaWorkingSet& ws) {
             readIssue();
             const int n = ws.Count();
             ui::yield();
             (void)n;
         },
         {}},
        {"the issue held by the run",
         Shared::CurrentIssue,
         [](MediaWorkingSet&) {
             ui::yield();
             readIssue();
         },
         {}},
        {"a measure of a media under the issue, the set's list and the issue list",
         Shared::None,
         [](MediaWorkingSet& ws) {
             ui::yield();
             model::cQuarnelby m;
             m.setMasks(model::MaskItems{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7});
             (void)m.Expect();
             (void)ws.Count();
             (void)model::IssuePosition(2026001);
         },
         {{turns::state::CurrentIssue, "model::"},
          {turns::state::WorkingSet, "ARunThatUses"},
          {turns::state::IssueTable, "ARunThatUses"}}},
        {"code inside a turn is another's",
         Shared::None,
         [](MediaWorkingSet& ws) {
             testing_support::AtFirstTurn at([&] {
                 readIssue();
                 (void)ws.Count();
             });
             ui::yield();
             ui::yield();
         },
         {}},
        {"a plain hold of the set at the run's depth covers the set, not the issue",
         Shared::None,
         [](MediaWorkingSet& ws) {
             const workset::SetHold set(ws, QStringLiteral("测试运行"));
             ui::yield();
             (void)ws.Count();
             readIssue();
         },
         {{turns::state::CurrentIssue, "readIssue"}}},
        {"a nested run of the same code without uses inside a run that holds the issue",
         Shared::CurrentIssue,
         [](MediaWorkingSet&) {
             bool busy = false, stop = false;
             kit::RunScope inner(busy, stop, kit::Reporter{});
             ui::yield();
             readIssue();
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MediaWorkingSet ws;
        ws.Yield = [] {};
        ui::ToolWindow window;
        window.setWindowTitle(QStringLiteral("测试运行"));
        {
            kit::RunScope run(window, kit::Reporter{}, kit::Uses{row.held});
            ASSERT_TRUE(run);
            row.run(ws);
        }
        // After the run nothing is its use any more.
        readIssue();
        (void)ws.Count();
        const std::vector<turns::UnheldUse> uses = turns::TakeUnheldUses();
        QStringList said;
        for (const turns::UnheldUse& u : uses) said << turns::Describe(u);
        const std::string all = said.join(QLatin1Char('\n')).toStdString();
        if (row.recorded.empty()) EXPECT_TRUE(uses.empty()) << all;
        for (const auto& [state, caller] : row.recorded) {
            const bool found = std::any_of(uses.begin(), uses.end(), [&](const turns::UnheldUse& u) {
                return u.state == state && u.where.contains(QString::fromLatin1(caller));
            });
            EXPECT_TRUE(found) << turns::StateName(state).toStdString() << " at " << caller << " in:\n"
                               << all;
        }
        for (const turns::UnheldUse& u : uses) {
            EXPECT_EQ(u.holder, QStringLiteral("测试运行"));
            EXPECT_TRUE(std::any_of(row.recorded.begin(), row.recorded.end(), [&](const auto& r) {
                return r.first == u.state;
            })) << turns::Describe(u).toStdString();
        }
    }
    model::ResetIssueTable();
}

TEST(UseWithoutHold, AUseRepeatedInALoopIsOneRecordWithItsCountAndNamesTheState) {
    model::ResetIssueTable();
    model::SetIssueList({2026001});
    model::setCurrentIssueIndex(0);
    turns::TakeUnheldUses();
    {
        const kit::Hold held(kit::Uses{Shared::MediaDb}, QStringLiteral("数据库写入"));
        ui::yield();
        for (int i = 0; i < 5; ++i) readIssue();
    }
    const std::vector<turns::UnheldUse> uses = turns::TakeUnheldUses();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].count, 5);
    const QString text = turns::Describe(uses[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("当前期次"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("数据库写入"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("readIssue"))) << text.toStdString();
    model::ResetIssueTable();
}

// The class tables and the match tables are reached through functions too: a run that loads
// the classes, or fills or reads a matching table, after its first turn without holding them is
// recorded like a reader of the issue.
TEST(UseWithoutHold, TheClassAndMatchTablesAfterATurnWithoutTheirHoldAreRecorded) {
    struct TableRow {
        const char* what;
        Shared state;
        std::function<void()> use;
    };
    const std::vector<TableRow> rows = {
        {"the class tables loaded", Shared::ClassTables, [] { ombrast::LoadClassTables(false, false); }},
        {"the class tables emptied", Shared::ClassTables, [] { ombrast::ClearClassTables(); }},
        {"the class tables as text", Shared::ClassTables, [] { (void)ombrast::ClassTablesText(); }},
        {"the combined matching table", Shared::MatchTables, [] { (void)stats::ProMatchTable().size(); }},
        {"the average matching table", Shared::MatchTables, [] { (void)stats::AveMatchTable().size(); }},
        {"the odds matching state", Shared::MatchTables, [] { (void)stats::MatchState().StakeTableLabels; }},
    };
    turns::TakeUnheldUses();
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.what);
        for (const bool held : {false, true}) {
            ui::ToolWindow window;
            window.setWindowTitle(QStringLiteral("测试运行"));
            {
                kit::RunScope run(window, kit::Reporter{}, kit::Uses{held ? row.state : Shared::None});
                ASSERT_TRUE(run);
                row.use();  // before the first turn: a copy is allowed
                ui::yield();
                row.use();
            }
            const std::vector<turns::UnheldUse> uses = turns::TakeUnheldUses();
            if (held) {
                EXPECT_TRUE(uses.empty()) << (uses.empty() ? std::string() : turns::Describe(uses[0]).toStdString());
                continue;
            }
            ASSERT_EQ(uses.size(), 1u);
            EXPECT_EQ(uses[0].state, uint32_t(row.state));
            EXPECT_EQ(uses[0].count, 1);
        }
    }
    ombrast::ClearClassTables();
}

}  // namespace test_use_without_hold
