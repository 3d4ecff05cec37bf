#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "uikit/RecordingMainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/GroupSave.h"

namespace {

// Media "m1".."mN" by authors "au1".."auN", each picking "3" in every match; the lines of a
// file are told apart by name.
void fill(MediaWorkingSet& ws, int n) {
    ws.Yield = nullptr;
    for (int i = 1; i <= n; ++i) {
        model::MaskItems m{};
        for (auto& x : m) x = 1;
        model::cQuarnelby q;
        q.setName(QStringLiteral("m%1").arg(i));
        q.setAuthor(QStringLiteral("au%1").arg(i));
        q.setMasks(m);
        ws.AddMedia(q);
    }
}

// The names of the media in a format-0 file, in line order.
QStringList namesIn(const QString& path) {
    QStringList out;
    for (const QString& l : text::readLines(path)) out << l.section(u'\t', 0, 0).trimmed();
    return out;
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

}  // namespace

TEST(GroupSavePlan, RowsBecomeProgressionsOfPositions) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    fill(ws, 10);
    ws.Item(2).setKilled(true);  // killed media are written too
    RecordingMainServices svc;
    const QString templ = tmp.path() + QStringLiteral("/sub/deeper/G<组号>-<步进>-<起始>-<条数>.<扩展名>");
    // Rows: ordinary; start beyond N (no file, no number); step 0 (skipped, must end);
    // start below 1; negative step meeting N; negative step missing N.
    const std::vector<wssave::GroupTaskSpec> plan{{3, 2}, {1, 11}, {0, 4}, {4, -5}, {-2, 14}, {-3, 14}};
    const int32_t n = wssave::SaveGroupsByPlan(ws, plan, 0, templ, 2009069, &svc);
    EXPECT_EQ(n, 3);
    const QString dir = tmp.path() + QStringLiteral("/sub/deeper/");
    EXPECT_EQ(filesIn(dir), QStringList({QStringLiteral("G1-3-2-3.txt"), QStringLiteral("G2-4--5-2.txt"),
                                         QStringLiteral("G3--2-14-1.txt")}));
    EXPECT_EQ(namesIn(dir + QStringLiteral("G1-3-2-3.txt")),
              QStringList({QStringLiteral("m2"), QStringLiteral("m5"), QStringLiteral("m8")}));
    EXPECT_EQ(namesIn(dir + QStringLiteral("G2-4--5-2.txt")),
              QStringList({QStringLiteral("m3"), QStringLiteral("m7")}));
    EXPECT_EQ(namesIn(dir + QStringLiteral("G3--2-14-1.txt")), QStringList({QStringLiteral("m10")}));
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:6:1:媒体分组")));
    EXPECT_EQ(svc.calls.last(), QStringLiteral("StopProgress"));
}

TEST(GroupSavePlan, FormatsAndLineEnds) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    fill(ws, 2);
    const std::vector<wssave::GroupTaskSpec> plan{{1, 1}};
    struct Case {
        int32_t format;
        const char* file;
        QString firstLine;
    };
    const QString compact = ws.Item(1).GetString(1);
    ASSERT_EQ(compact.size(), 14);
    const Case cases[] = {
        {0, "f.txt",
         QStringLiteral("m1") + QString(21, u' ') + u'\t' + QStringLiteral("au1") + QString(28, u' ') +
             u'\t' + QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3")},
        {1, "f.zsm", QStringLiteral("Y|au1|") + compact + QStringLiteral("|0-14|0-14|保留")},
        {2, "f.txt", compact},
    };
    for (const Case& c : cases) {
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());
        EXPECT_EQ(wssave::SaveGroupsByPlan(ws, plan, c.format, tmp.path() + QStringLiteral("/f.<扩展名>"), 1,
                                           nullptr),
                  1);
        const QString path = tmp.path() + u'/' + QLatin1String(c.file);
        const QByteArray bytes = text::readBytes(path);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << c.format;
        EXPECT_EQ(bytes.count("\r\n"), 2) << c.format;
        EXPECT_EQ(text::readLines(path).value(0), c.firstLine) << c.format;
    }
}

TEST(GroupSavePlan, NothingForEmptySetOrPlanAndStopsAtAFailedWrite) {
    QTemporaryDir tmp;
    MediaWorkingSet empty;
    EXPECT_EQ(wssave::SaveGroupsByPlan(empty, {{1, 1}}, 0, tmp.path() + QStringLiteral("/a.txt"), 1, nullptr),
              0);
    MediaWorkingSet ws;
    fill(ws, 3);
    EXPECT_EQ(wssave::SaveGroupsByPlan(ws, {}, 0, tmp.path() + QStringLiteral("/a.txt"), 1, nullptr), 0);
    EXPECT_TRUE(filesIn(tmp.path()).isEmpty());
    // The second file's folder is taken by a plain file: the run ends with the count so far.
    ASSERT_TRUE(text::writeTextAtomic(tmp.path() + QStringLiteral("/2"), QStringLiteral("x")));
    RecordingMainServices svc;
    const int32_t n = wssave::SaveGroupsByPlan(ws, {{1, 1}, {1, 2}, {1, 3}}, 0,
                                               tmp.path() + QStringLiteral("/<组号>/g.txt"), 1, &svc);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/1/g.txt")));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/3/g.txt")));
    EXPECT_FALSE(svc.progressRunning);
}
