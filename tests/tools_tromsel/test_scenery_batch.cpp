// The Scenery batch run without a window: refusals, numbered outputs written back into the
// boxes, skipped outputs, the stop between sets, the report file, and the outputs and
// reports that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/text/TextFile.h"
#include "platform/text/WriteFaults.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/tromsel/scenery/SceneryBatch.h"

namespace test_scenery_batch {

using namespace scenery;
using testing_support::putBytes;

namespace {

// Six media of one bet each, all different.
const QByteArray kSet =
    "a\t甲\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nb\t乙\t1-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
    "c\t丙\t0-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nd\t丁\t3-1-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
    "e\t戊\t3-0-3-3-3-3-3-3-3-3-3-3-3-3\r\nf\t己\t1-1-3-3-3-3-3-3-3-3-3-3-3-3\r\n";
const QByteArray kTwo = "a\t甲\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nb\t乙\t1-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n";

QString freshFolder(const char* name) {
    const QString f = testing_support::programFolder() + QString::fromLatin1(name) + QChar('/');
    QDir(f).removeRecursively();
    QDir().mkpath(f);
    return f;
}

QStringList namesIn(const QString& folder) {
    QStringList n = QDir(folder).entryList(QDir::Files);
    n.sort();
    return n;
}

// A run whose selection keeps every media of a set (the sla band over equal sla, no limit of
// step 2c, no step 3), with the boxes held here.
struct BatchRun {
    SceneryRunSettings s;
    int32_t stopAfter = 0;  // the stop flag rises after this many sets (0: never)
    int32_t yields = 0;
    QStringList progress;
    BatchRun() {
        s.selection.selectFirst = 1;
        s.selection.secondLimit = 100;
        s.selection.sortThird = 2;
        s.files = {};
    }
    SceneryBatchResult go(const QStringList& sets) {
        SceneryBatchHooks h;
        h.settings = [this] { return s; };
        h.setFile = [this](int o, const QString& p) { s.files[size_t(o)] = p; };
        h.startProgress = [this](int32_t max, const QString& caption) {
            progress << QStringLiteral("start:%1:").arg(max) + caption;
        };
        h.setProgress = [this](int32_t v) { progress << QString::number(v); };
        h.yield = [this] { ++yields; };
        h.stopped = [this] { return stopAfter > 0 && yields >= stopAfter; };
        return RunSceneryBatch(sets, h);
    }
};

}  // namespace

TEST(SceneryBatch, Refusals) {
    QFile::remove(SceneryReportFile());
    BatchRun r;
    SceneryBatchResult res = r.go({});
    EXPECT_FALSE(res.ran);
    EXPECT_EQ(res.status, QStringLiteral("媒体集列表为空，无法进行批量处理。"));
    r.s.outputs.on.fill(false);
    res = r.go({QStringLiteral("/x/set.txt")});
    EXPECT_FALSE(res.ran);
    EXPECT_EQ(res.status, QStringLiteral("未勾选任何输出项目，无法进行批量处理。"));
    EXPECT_TRUE(r.progress.isEmpty());
    EXPECT_FALSE(QFile::exists(SceneryReportFile()));
}

TEST(SceneryBatch, NumberedOutputsAndTheReport) {
    const QString in = freshFolder("scenery_in");
    const QString out = freshFolder("scenery_out");
    putBytes(in + QStringLiteral("s1.txt"), kSet);
    putBytes(in + QStringLiteral("s2.txt"), kSet);
    BatchRun r;
    r.s.files = {out + QStringLiteral("A-1-0001.zsm"), out + QStringLiteral("plain.zsm"),
                 QStringLiteral("  "), out + QStringLiteral("PJ-0001.zcp"),
                 out + QStringLiteral("DB-0001.cyf")};
    r.s.outputs.avePara = QStringLiteral("abc");
    const SceneryBatchResult res = r.go({in + QStringLiteral("s1.txt"), in + QStringLiteral("s2.txt")});
    EXPECT_TRUE(res.ran);
    EXPECT_EQ(res.sets, 2);
    EXPECT_EQ(res.status, QStringLiteral("310足彩Tromsel批量处理完毕。"));
    EXPECT_EQ(r.progress, (QStringList{QStringLiteral("start:2:310Tromsel足彩处理"), "1", "2"}));
    EXPECT_EQ(namesIn(out),
              (QStringList{"A-1-0001.zsm", "A-1-0002.zsm", "DB-0001.cyf", "DB-0002.cyf", "plain.zsm"}));
    // The boxes end at the last names used; the skipped ones keep their texts.
    EXPECT_EQ(r.s.files[OutZsmA], out + QStringLiteral("A-1-0002.zsm"));
    EXPECT_EQ(r.s.files[OutZcp], QStringLiteral("  "));
    EXPECT_EQ(r.s.files[OutAve], out + QStringLiteral("PJ-0001.zcp"));
    const QString set1 = QStringLiteral("·") + in + QStringLiteral("s1.txt\r\n  ") + out +
                         QStringLiteral("A-1-0001.zsm\r\n  ") + out + QStringLiteral("plain.zsm\r\n  ") +
                         out + QStringLiteral("DB-0001.cyf\r\n\r\n");
    const QString set2 = QStringLiteral("·") + in + QStringLiteral("s2.txt\r\n  ") + out +
                         QStringLiteral("A-1-0002.zsm\r\n  ") + out + QStringLiteral("plain.zsm\r\n  ") +
                         out + QStringLiteral("DB-0002.cyf\r\n\r\n");
    EXPECT_EQ(res.report, set1 + set2);
    EXPECT_EQ(text::readText(SceneryReportFile()), set1 + set2);
    // The super-media file of the selection (all six) and its subset (a third: two).
    const QString zsm = text::readText(out + QStringLiteral("A-1-0002.zsm"));
    EXPECT_TRUE(zsm.startsWith(QStringLiteral("E|0-33\r\nS|0-14\r\nY|"))) << zsm.toStdString();
    EXPECT_EQ(zsm.count(QStringLiteral("|8-10|7-11|保留\r\n")), 6);
    EXPECT_EQ(text::readText(out + QStringLiteral("plain.zsm")).count(QStringLiteral("Y|")), 2);
}

TEST(SceneryBatch, ReportOfOneSetIsByteExact) {
    const QString in = freshFolder("scenery_exact");
    putBytes(in + QStringLiteral("m.txt"), kSet);
    BatchRun r;
    r.s.outputs.on = {true, false, true, false, false};
    r.s.files = {in + QStringLiteral("A.zsm"), QString(), in + QStringLiteral("T.zcp"), QString(), QString()};
    r.go({in + QStringLiteral("m.txt")});
    const QByteArray want = QByteArray("\xA1\xA4") + in.toUtf8() + "m.txt\r\n  " + in.toUtf8() +
                            "A.zsm\r\n  " + in.toUtf8() + "T.zcp\r\n\r\n";
    EXPECT_EQ(testing_support::fileBytes(SceneryReportFile()), want);
}

TEST(SceneryBatch, SetsWithoutFilesAndTheStop) {
    const QString in = freshFolder("scenery_sets");
    const QString out = freshFolder("scenery_sets_out");
    for (const char* n : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"})
        putBytes(in + QString::fromLatin1(n), kSet);
    putBytes(in + QStringLiteral("two.txt"), kTwo);
    BatchRun r;
    r.s.outputs.on = {true, false, false, false, false};
    r.s.files[OutZsmA] = out + QStringLiteral("z-0001.zsm");
    // A missing set and a set of two records (outside "3,23") are listed without files.
    SceneryBatchResult res = r.go({in + QStringLiteral("gone.txt"), in + QStringLiteral("two.txt")});
    EXPECT_EQ(res.report, QStringLiteral("·") + in + QStringLiteral("gone.txt\r\n\r\n·") + in +
                              QStringLiteral("two.txt\r\n\r\n"));
    EXPECT_TRUE(namesIn(out).isEmpty());
    r.s.selection.splitLo = r.s.selection.splitHi = 2;  // "2": exactly two are written
    r.go({in + QStringLiteral("two.txt")});
    EXPECT_EQ(namesIn(out), QStringList{"z-0001.zsm"});

    // Esc during the third of five sets: three processed and reported.
    r.s.selection.splitLo = 3;
    r.s.selection.splitHi = 23;
    r.yields = 0;
    r.stopAfter = 3;
    QStringList five;
    for (const char* n : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"}) five << in + QString::fromLatin1(n);
    res = r.go(five);
    EXPECT_EQ(res.sets, 3);
    EXPECT_EQ(res.status, QStringLiteral("310足彩Tromsel批量处理完毕。"));
    EXPECT_EQ(text::readText(SceneryReportFile()).count(QStringLiteral("·")), 3);
    EXPECT_FALSE(text::readText(SceneryReportFile()).contains(QStringLiteral("4.txt")));
    EXPECT_EQ(namesIn(out), (QStringList{"z-0001.zsm", "z-0002.zsm", "z-0003.zsm", "z-0004.zsm"}));
}

// A set that selects nothing (a missing file) writes nothing and lists nothing, also when the
// accepted sizes start at 0 (the range "0-5", or the fallback of a range text that does not
// read): its output names do not move on.
TEST(SceneryBatch, AnEmptySelectionListsNoFilesWhateverTheRange) {
    const QString in = freshFolder("scenery_empty");
    const QString out = freshFolder("scenery_empty_out");
    putBytes(out + QStringLiteral("A-0001.zsm"), "earlier");
    for (const char* range : {"0-5", ""}) {
        SCOPED_TRACE(range);
        BatchRun r;
        r.s.selection = ReadSelectionSettings([&] {
            SelectionTexts t;
            t.selectFirst = 1;
            t.secondLimit = QStringLiteral("100");
            t.sortThird = 2;
            t.splitRange = QString::fromLatin1(range);
            return t;
        }());
        EXPECT_EQ(r.s.selection.splitLo, 0);
        r.s.files = {out + QStringLiteral("A-0001.zsm"), out + QStringLiteral("B-0001.zsm"),
                     out + QStringLiteral("MT-0001.zcp"), out + QStringLiteral("PJ-0001.zcp"),
                     out + QStringLiteral("DB-0001.cyf")};
        const std::array<QString, OutputCount> before = r.s.files;
        const SceneryBatchResult res = r.go({in + QStringLiteral("gone.txt")});
        EXPECT_EQ(res.report, QStringLiteral("·") + in + QStringLiteral("gone.txt\r\n\r\n"));
        EXPECT_EQ(r.s.files, before);  // A-0001.zsm exists: a listed output would take 0002
        EXPECT_EQ(namesIn(out), QStringList{"A-0001.zsm"});
    }
}

TEST(SceneryBatch, NothingOverAListedSetAndFailuresAreNamed) {
    const QString in = freshFolder("scenery_guard");
    putBytes(in + QStringLiteral("plain.txt"), kSet);
    BatchRun r;
    r.s.outputs.on = {true, false, false, false, false};
    r.s.files[OutZsmA] = in + QStringLiteral("PLAIN.txt");  // the listed set, another letter case
    SceneryBatchResult res = r.go({in + QStringLiteral("plain.txt")});
    // Its number cannot be raised: the output takes a copy number and is counted.
    EXPECT_EQ(testing_support::fileBytes(in + QStringLiteral("plain.txt")), kSet);
    EXPECT_TRUE(res.failedOutputs.isEmpty());
    EXPECT_TRUE(QFile::exists(in + QStringLiteral("PLAIN(2).txt")));
    EXPECT_EQ(r.s.files[OutZsmA], in + QStringLiteral("PLAIN(2).txt"));
    EXPECT_EQ(
        res.status,
        QStringLiteral("310足彩Tromsel批量处理完毕，1 个输出文件与列表中的输入文件同名，另存为编号文件名。"));

    // A report that cannot be written is said so; the outputs already written stay.
    r.s.files[OutZsmA] = in + QStringLiteral("out.zsm");
    {
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("Tromselist"));
        res = r.go({in + QStringLiteral("plain.txt")});
    }
    EXPECT_FALSE(res.reportWritten);
    EXPECT_EQ(res.status,
              QStringLiteral("无法写入文件：") + SceneryReportFile() + QStringLiteral("（写入中断）"));
    EXPECT_TRUE(QFile::exists(in + QStringLiteral("out.zsm")));
}

TEST(SceneryBatch, AnOutputThatAnErrorEndsIsNamedAmongTheFailures) {
    const QString in = freshFolder("scenery_error");
    putBytes(in + QStringLiteral("set.txt"), kSet);
    BatchRun r;
    r.s.outputs.on = {true, true, false, false, false};
    r.s.files[OutZsmA] = in + QStringLiteral("boom.zsm");
    r.s.files[OutZsmB] = in + QStringLiteral("calm.zsm");
    // An error raised while the first output is written.
    struct Hook {
        Hook() {
            text::setWriteFaultHook([](text::WriteStage, const QString& path) -> bool {
                if (path.contains(QStringLiteral("boom"))) throw vb::Error(5, "test", "无效的过程调用或参数");
                return false;
            });
        }
        ~Hook() { text::setWriteFaultHook({}); }
    };
    SceneryBatchResult res;
    {
        Hook hook;
        res = r.go({in + QStringLiteral("set.txt")});
    }
    EXPECT_EQ(res.failedOutputs, QStringList{in + QStringLiteral("boom.zsm")});
    EXPECT_EQ(res.status, QStringLiteral("310足彩Tromsel批量处理完毕。有1个输出文件未能写入。"));
    EXPECT_FALSE(QFile::exists(in + QStringLiteral("boom.zsm")));
    EXPECT_TRUE(QFile::exists(in + QStringLiteral("calm.zsm")));
}

}  // namespace test_scenery_batch
