// Program-wide holds on shared state and the turns that runs hand out: who may take a held
// state (the holding run's own calls, never the code of a turn), the refusal that names the
// holder, media that wait for a held working set, and the user's issue and basis shown during
// a turn of a run that switched them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stdexcept>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "support/RecordingMainServices.h"
#include "support/TurnInterference.h"
#include "tools/kit/RunScope.h"
#include "tools/kit/SharedHold.h"
#include "tools/kit/WorkingSetLoan.h"
#include "workset/MediaWorkingSet.h"

namespace test_shared_hold {
namespace {

using kit::Shared;
using testing_support::AtFirstTurn;

model::cQuarnelby mediaOf(const QString& name, const char* digits) {
    model::cQuarnelby m;
    m.setName(name);
    m.setAuthor(QStringLiteral("作者"));
    model::MaskItems items{};
    for (int i = 0; i < 14; ++i) items[size_t(i)] = uint8_t(digits[i] - '0');
    m.setMasks(items);
    return m;
}

QStringList names(const MediaWorkingSet& ws) {
    QStringList out;
    for (int32_t i = 1; i <= ws.Count(); ++i) out << ws.Item(i).Name();
    return out;
}

}  // namespace

TEST(Turns, DepthHooksAndTheInsideHookFollowEveryTurn) {
    static QStringList log;
    log.clear();
    turns::AddHook([](bool before) { log << (before ? "leave" : "enter"); });
    EXPECT_EQ(turns::Depth(), 0);
    int seen = -1;
    {
        AtFirstTurn at([&] { seen = turns::Depth(); });
        ui::yield();
        EXPECT_TRUE(at.fired());
        ui::yield();  // the interference runs once only
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(turns::Depth(), 0);
    EXPECT_EQ(log, (QStringList{"leave", "enter", "leave", "enter"}));
    // Turns nest: one handed out inside a turn is one deeper.
    {
        turns::Turn outer;
        int inner = -1;
        AtFirstTurn at([&] { inner = turns::Depth(); });
        ui::yield();
        EXPECT_EQ(inner, 2);
    }
    EXPECT_EQ(turns::Depth(), 0);
}

TEST(SharedHold, TheHoldersOwnCallsNestAndATurnsCodeIsRefusedByName) {
    {
        kit::Hold cover(kit::Uses{Shared::CoverState | Shared::DrawTable}, QStringLiteral("覆盖拆分批处理"));
        ASSERT_TRUE(cover);
        EXPECT_EQ(kit::HolderOf(Shared::CoverState), QStringLiteral("覆盖拆分批处理"));
        // The run's own calls may take the state again.
        kit::Hold nested(kit::Uses{Shared::CoverState}, QStringLiteral("拆分与覆盖"));
        EXPECT_TRUE(nested);
        EXPECT_TRUE(kit::Refusal(Shared::CoverState).isEmpty());

        // Code of a turn the run hands out is refused, and told who holds the state.
        QString refused, other;
        bool freeStateTaken = false;
        AtFirstTurn at([&] {
            kit::Hold second(kit::Uses{Shared::CoverState}, QStringLiteral("拆分与覆盖"));
            EXPECT_FALSE(second);
            refused = second.refusal();
            other = kit::Refusal(Shared::DrawTable | Shared::WorkingSet);
            kit::Hold free(kit::Uses{Shared::ClassTables}, QStringLiteral("别的窗口"));
            freeStateTaken = bool(free);
        });
        ui::yield();
        ASSERT_TRUE(at.fired());
        EXPECT_EQ(refused, QStringLiteral("「覆盖拆分批处理」正在使用覆盖分析，请等它完成后再试。"));
        EXPECT_EQ(other, QStringLiteral("「覆盖拆分批处理」正在使用智能媒体概率表，请等它完成后再试。"));
        EXPECT_TRUE(freeStateTaken);
        EXPECT_EQ(kit::HolderOf(Shared::ClassTables), QString());
    }
    // Both holds ended: the state is free for anyone.
    EXPECT_EQ(kit::HolderOf(Shared::CoverState), QString());
    QString after = QStringLiteral("x");
    AtFirstTurn at([&] { after = kit::Refusal(Shared::CoverState); });
    ui::yield();
    EXPECT_EQ(after, QString());
}

TEST(SharedHold, FilesCompareByPathWithoutCaseAndReleaseHooksRunAtTheEnd) {
    QTemporaryDir tmp;
    int released = 0;
    const int id = kit::AddReleaseHook([&] { ++released; });
    {
        kit::Hold edit(kit::Uses{Shared::None, nullptr, {tmp.path() + "/Plan.zcp"}},
                       QStringLiteral("编辑窗口"));
        ASSERT_TRUE(edit);
        QString why;
        AtFirstTurn at([&] {
            why = kit::Refusal(kit::Uses{Shared::None, nullptr, {tmp.path() + "/PLAN.ZCP"}});
        });
        ui::yield();
        EXPECT_EQ(why, QStringLiteral("「编辑窗口」正在使用文件“PLAN.ZCP”，请等它完成后再试。"));
        EXPECT_EQ(released, 0);
    }
    EXPECT_EQ(released, 1);
    kit::RemoveReleaseHook(id);
    { kit::Hold h(kit::Uses{Shared::MediaDb}, QString()); }
    EXPECT_EQ(released, 1);
}

// The hooks run when a state or a file is free again, not at the end of a nested hold or of a
// hold that left everything it took still held.
TEST(SharedHold, ReleaseHooksRunOnlyWhenTheLastHoldOfAStateOrFileEnds) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Plan.zcp";
    RecordingMainServices main;
    MediaWorkingSet ws;
    ws.setServices(&main);
    ws.Yield = nullptr;
    const struct {
        const char* what;
        kit::Uses outer, inner;
    } cases[] = {
        {"state", kit::Uses{Shared::CoverState}, kit::Uses{Shared::CoverState}},
        {"file", kit::Uses{Shared::None, nullptr, {file}},
         kit::Uses{Shared::None, nullptr, {file.toUpper()}}},
        {"working set", kit::Uses{Shared::WorkingSet, &ws}, kit::Uses{Shared::WorkingSet, &ws}},
        {"inner takes less", kit::Uses{Shared::CoverState | Shared::DrawTable}, kit::Uses{Shared::DrawTable}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int released = 0;
        const int id = kit::AddReleaseHook([&] { ++released; });
        {
            kit::Hold outer(c.outer, QStringLiteral("外层"));
            ASSERT_TRUE(outer);
            {
                kit::Hold inner(c.inner, QStringLiteral("内层"));
                ASSERT_TRUE(inner);
            }
            EXPECT_EQ(released, 0);
            { kit::Hold nothing(kit::Uses{}, QStringLiteral("空")); }
            EXPECT_EQ(released, 0);
        }
        EXPECT_EQ(released, 1);
        // A hold of its own on a free state ends as the last one.
        { kit::Hold other(kit::Uses{Shared::ClassTables}, QStringLiteral("另一个")); }
        EXPECT_EQ(released, 2);
        kit::RemoveReleaseHook(id);
    }
}

TEST(SharedHold, AWorkingSetHeldByARunKeepsItsContentAndTheMediaThatArriveWait) {
    RecordingMainServices main;
    MediaWorkingSet ws;
    ws.setServices(&main);
    ws.Yield = nullptr;
    ws.AddMedia(mediaOf("甲", "11111111111111"));
    {
        kit::Hold run(kit::Uses{Shared::WorkingSet, &ws}, QStringLiteral("Ombrast媒体命中统计"));
        ASSERT_TRUE(run);
        // The run's own calls use the set (nested holds of the set's own operations too).
        EXPECT_TRUE(ws.BeginOuterRun());
        ws.EndOuterRun();
        EXPECT_FALSE(ws.BusyForCaller());
        AtFirstTurn at([&] {
            // A clipboard addition waits; a change and a second run are refused by name.
            EXPECT_TRUE(ws.AddMedia(mediaOf("乙", "33111111111111")));
            EXPECT_EQ(ws.MediaClearKilled(), 0);
            EXPECT_FALSE(ws.BeginOuterRun(QStringLiteral("别的窗口")));
            kit::Hold second(kit::Uses{Shared::WorkingSet, &ws}, QStringLiteral("别的窗口"));
            EXPECT_FALSE(second);
            EXPECT_EQ(second.refusal(),
                      QStringLiteral("「Ombrast媒体命中统计」正在使用媒体列表，请等它完成后再试。"));
        });
        ui::yield();
        ASSERT_TRUE(at.fired());
        EXPECT_EQ(main.panelText,
                  QStringLiteral("「Ombrast媒体命中统计」正在使用媒体列表，请等它完成后再试。"));
        EXPECT_EQ(names(ws), QStringList{"甲"});
        EXPECT_EQ(ws.PendingCount(), 1u);
    }
    EXPECT_EQ(names(ws), (QStringList{"甲", "乙"}));
    EXPECT_EQ(ws.MediaCount(), 2);
}

// Media that arrive while a run has borrowed the set join the user's set when it comes back,
// and a set held by another run is not lent.
TEST(SharedHold, ALoanIsAHoldAndNothingThatArrivesMeanwhileIsLost) {
    RecordingMainServices main;
    MediaWorkingSet ws;
    ws.setServices(&main);
    ws.Yield = nullptr;
    ws.AddMedia(mediaOf("甲", "11111111111111"));
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/in.txt";
    ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("A\t张\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n")));
    {
        kit::WorkingSetLoan loan(&ws, QStringLiteral("Tromsel媒体处理"));
        ASSERT_TRUE(loan);
        EXPECT_EQ(loan.Load(file), 1);
        AtFirstTurn at([&] { ws.AddMedia(mediaOf("乙", "33111111111111")); });
        ui::yield();
        ASSERT_TRUE(at.fired());
        EXPECT_EQ(names(ws), QStringList{"A"});  // the borrowed set stays the run's
    }
    EXPECT_EQ(names(ws), (QStringList{"甲", "乙"}));

    auto other =
        testing_support::HoldElsewhere(kit::Uses{Shared::WorkingSet, &ws}, QStringLiteral("Corvel分类选项"));
    ASSERT_TRUE(*other);
    kit::WorkingSetLoan refused(&ws, QStringLiteral("Tromsel媒体处理"));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.refusal(), QStringLiteral("「Corvel分类选项」正在使用媒体列表，请等它完成后再试。"));
    EXPECT_EQ(refused.Load(file), 0);
    EXPECT_EQ(names(ws), (QStringList{"甲", "乙"}));
}

TEST(SharedHold, ARunScopeThatMeetsAHeldStateDoesNotStartAndSaysWhy) {
    ui::ToolWindow window;
    window.setWindowTitle(QStringLiteral("拆分与覆盖"));
    RecordingMainServices main;
    auto other =
        testing_support::HoldElsewhere(kit::Uses{Shared::CoverState}, QStringLiteral("覆盖拆分批处理"));
    {
        kit::RunScope run(window, kit::Reporter::Main(&main), kit::Uses{Shared::CoverState});
        EXPECT_FALSE(run);
        EXPECT_FALSE(window.busy());
        EXPECT_EQ(main.panelText, QStringLiteral("「覆盖拆分批处理」正在使用覆盖分析，请等它完成后再试。"));
    }
    other.reset();
    kit::RunScope run(window, kit::Reporter::Main(&main), kit::Uses{Shared::CoverState});
    EXPECT_TRUE(run);
    EXPECT_EQ(kit::HolderOf(Shared::CoverState), QStringLiteral("拆分与覆盖"));
}

// During a turn of a run that made a past issue current (and changed the basis), the rest of
// the program sees the user's issue and basis; the run's come back after the turn. A choice
// made in a turn of a run that switched nothing stays.
TEST(UserView, TurnsShowTheUsersIssueAndBasis) {
    model::ResetIssueTable();
    model::SetIssueList({2026001, 2026002, 2026003});
    model::setCurrentIssue(2026003);
    model::setCurrentIssueIndex(2);
    model::setUserExpectBasis(1);
    model::ExpectBasis = 1;

    model::setCurrentIssueIndex(0);  // a history walk
    model::ExpectBasis = 2;
    int seenIndex = -1, seenBasis = -1;
    {
        AtFirstTurn at([&] {
            seenIndex = model::CurrentIssueIndex();
            seenBasis = model::ExpectBasis;
        });
        ui::yield();
    }
    EXPECT_EQ(seenIndex, 2);
    EXPECT_EQ(seenBasis, 1);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_EQ(model::ExpectBasis, 2);

    // Nothing switched: the user's own choice in the turn stays.
    model::setCurrentIssueIndex(2);
    model::ExpectBasis = 1;
    {
        AtFirstTurn at([&] {
            model::setCurrentIssueIndex(1);
            model::setCurrentIssue(2026002);
        });
        ui::yield();
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    model::ResetIssueTable();
    model::ExpectBasis = 0;
}

}  // namespace test_shared_hold
