// The runs of the working-set layer that read or change the set through message-loop turns
// hold it: a set that another run holds is left alone (its refusal names that run, nothing
// is written or killed); inside the caller's own hold they nest and leave its name.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "support/RecordingMainServices.h"
#include "support/TurnInterference.h"
#include "workset/MediaWorkingSet.h"
#include "workset/export/ExportCommands.h"
#include "workset/save/CustomFilters.h"
#include "workset/save/GroupSave.h"
#include "workset/save/SuperMedia.h"

namespace SetHoldTest_unit {

namespace {

const QString kRefusal = QStringLiteral("「别的运行」正在使用媒体列表，请等它完成后再试。");

// Six media of different expectations under the even table.
void fill(MediaWorkingSet& ws) {
    ws.Yield = nullptr;
    for (int i = 1; i <= 6; ++i) {
        model::MaskItems m{};
        for (int k = 0; k < 14; ++k) m[size_t(k)] = k < i ? 3 : 1;
        model::cQuarnelby q;
        q.setName(QStringLiteral("m%1").arg(i));
        q.setAuthor(QStringLiteral("au%1").arg(i));
        q.setMasks(m);
        ws.AddMedia(q);
    }
}

struct Case {
    const char* what;
    // The run; its result (a count, or 1 / 0 for written / not).
    std::function<int(MediaWorkingSet&, RecordingMainServices&, const QString& dir)> run;
};

const Case kCases[] = {
    {"super media",
     [](MediaWorkingSet& ws, RecordingMainServices&, const QString& dir) {
         return int(wssave::ExportSuperMedia(ws, dir + QStringLiteral("/a.zsm"), QStringLiteral("0-14"),
                                             QStringLiteral("0-14"), QString(), QString()));
     }},
    {"super comparison",
     [](MediaWorkingSet& ws, RecordingMainServices& svc, const QString& dir) {
         return int(wssave::ExportSuperCompare(ws, dir + QStringLiteral("/a.zcp"), QStringLiteral("-2~2"),
                                               QStringLiteral("0-22"), QStringLiteral("0-10"), &svc));
     }},
    {"expectation comparison",
     [](MediaWorkingSet& ws, RecordingMainServices&, const QString&) {
         return wssave::FilterByExpectDiff(ws, 1, 0, 0.0f, 0.01f);
     }},
    {"sequential groups",
     [](MediaWorkingSet& ws, RecordingMainServices& svc, const QString& dir) {
         return wssave::SaveGroupsSequential(ws, 2, 0, dir, 0, &svc);
     }},
    {"groups by plan",
     [](MediaWorkingSet& ws, RecordingMainServices& svc, const QString& dir) {
         return wssave::SaveGroupsByPlan(ws, {{2, 1}}, 0, dir + QStringLiteral("/G<组号>.<扩展名>"), 2009069,
                                         &svc);
     }},
    {"export",
     [](MediaWorkingSet& ws, RecordingMainServices& svc, const QString& dir) {
         wsexport::ExportRequest req;
         req.Path = dir + QStringLiteral("/e.txt");
         return wsexport::ExportWorkingSet(ws, req, {}, &svc).value_or(-1);
     }},
};

// A set of the six media on recording services, and a folder for the outputs.
struct Filled {
    QTemporaryDir tmp;
    RecordingMainServices svc;
    MediaWorkingSet ws;
    Filled() {
        ws.setServices(&svc);
        fill(ws);
    }
    int run(const Case& c) { return c.run(ws, svc, tmp.path()); }
};

int killedCount(const MediaWorkingSet& ws) {
    int n = 0;
    for (int i = 1; i <= ws.Count(); ++i) n += ws.Item(i).Killed() ? 1 : 0;
    return n;
}

}  // namespace

TEST(WorkingSetRunHold, ASetHeldElsewhereIsLeftAlone) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Filled f;
        ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(f.ws, QStringLiteral("别的运行")));
        EXPECT_EQ(f.run(c), 0);
        EXPECT_EQ(f.svc.panelText, kRefusal);
        EXPECT_TRUE(QDir(f.tmp.path()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(killedCount(f.ws), 0);
        f.ws.EndOuterRun();

        // Free, the run does its work and lets the set go.
        f.svc.panelText.clear();
        EXPECT_GT(f.run(c), 0);
        EXPECT_NE(f.svc.panelText, kRefusal);
        EXPECT_FALSE(f.ws.Busy());
    }
}

TEST(WorkingSetRunHold, InsideTheCallersHoldTheRunsNest) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Filled f;
        ASSERT_TRUE(f.ws.BeginOuterRun(QStringLiteral("调用者")));
        EXPECT_GT(f.run(c), 0);
        EXPECT_TRUE(f.ws.Busy());
        EXPECT_EQ(f.ws.Holder(), QStringLiteral("调用者"));
        f.ws.EndOuterRun();
        EXPECT_FALSE(f.ws.Busy());
    }
}

}  // namespace SetHoldTest_unit
