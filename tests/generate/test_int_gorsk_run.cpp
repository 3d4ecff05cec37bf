#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "OneIssueRunFixture.h"
#include "generate/IntGorskRun.h"
#include "generate/IntMediaBuilder.h"
#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "support/WriteFaults.h"

namespace test_int_gorsk_run {

using namespace generate;

const char* const kGorskOdds =
    "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n2.43\t2.56\t3.11\r\n"
    "2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n"
    "1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n";

class IntGorskRunTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    void SetUp() override {
        SetUpIssue(kGorskOdds, nullptr, 2009069);
        model::setCurrentIssue(2009069);  // the main window's current issue number
        rnd_.setSeed(4242);
    }
    IntGorskInput input(int groups, int size) const {
        IntGorskInput in;
        in.outputText = out_.path();
        in.groupText = QString::number(groups);
        in.sizeText = QString::number(size);
        in.selectText = QString::number(size);
        return in;
    }
    // Seeded hooks: the group reseed goes back to a fixed seed of its own per group.
    IntGorskHooks hooks() {
        IntGorskHooks h;
        h.rnd = &rnd_;
        h.reseed = [this] { rnd_.setSeed(rnd_.seed() ^ 0x5A5A5Au); };
        return h;
    }
    QString sorted(const QString& name) const { return out_.path() + QStringLiteral("/排序/") + name; }
    QString slice(const QString& name) const { return out_.path() + QStringLiteral("/选取/") + name; }
    vb::RndGenerator rnd_;
};

TEST_F(IntGorskRunTest, TenGroupsOfAHundredNumberedAcrossTheRun) {
    int32_t lastNumber = 0;
    IntGorskHooks h = hooks();
    h.fileNumberUsed = [&](int32_t j) { lastNumber = j; };
    const IntGorskResult r = RunIntGorsk(input(10, 100), h);
    ASSERT_FALSE(r.failed) << r.status.toStdString();
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_EQ(r.files, 10);
    EXPECT_EQ(lastNumber, 10);
    EXPECT_EQ(r.nextIndex, 11);
    int author = 1;
    for (int j = 1; j <= 10; ++j) {
        const QString name = QStringLiteral("9069-%1.txt").arg(j);
        const auto ms = media(sorted(name));
        ASSERT_EQ(ms.size(), 100u) << name.toStdString();
        for (size_t i = 0; i < ms.size(); ++i) {
            EXPECT_EQ(ms[i].Amount(), 2048);
            EXPECT_EQ(ms[i].Name(), QStringLiteral("智能媒体"));
            EXPECT_EQ(ms[i].Author(), QStringLiteral("智能媒体%1").arg(author++, 4, 10, QLatin1Char('0')));
            // Sorted by "胜局", ascending.
            if (i) EXPECT_LE(ms[i - 1].t3(), ms[i].t3());
        }
        // The default slice 1..100 holds the same media with the same author numbers.
        EXPECT_EQ(text::readBytes(slice(name)), text::readBytes(sorted(name)));
    }
    EXPECT_FALSE(QFile::exists(sorted(QStringLiteral("9069-11.txt"))));
}

TEST_F(IntGorskRunTest, ExistingFilesPushTheNumberOn) {
    ASSERT_TRUE(QDir().mkpath(out_.path() + QStringLiteral("/排序")));
    for (const char* n : {"9069-1.txt", "9069-2.txt"})
        ASSERT_TRUE(text::writeTextAtomic(sorted(QString::fromLatin1(n)), QStringLiteral("old")));
    const IntGorskResult r = RunIntGorsk(input(1, 5), hooks());
    EXPECT_EQ(r.nextIndex, 4);
    EXPECT_EQ(media(sorted(QStringLiteral("9069-3.txt"))).size(), 5u);
    EXPECT_EQ(media(slice(QStringLiteral("9069-3.txt"))).size(), 5u);
    EXPECT_EQ(text::readText(sorted(QStringLiteral("9069-1.txt"))), QStringLiteral("old"));
    // An empty start number counts from 1 again, and a number past the files is taken as it is.
    IntGorskInput in = input(1, 5);
    in.indexText.clear();
    EXPECT_EQ(RunIntGorsk(in, hooks()).nextIndex, 5);
    in.indexText = QStringLiteral("9");
    EXPECT_EQ(RunIntGorsk(in, hooks()).nextIndex, 10);
}

// A file number that does not fit a Long, read or counted on, ends the run with the overflow
// before the group's file is written: no file under a wrapped number, no completion text.
TEST_F(IntGorskRunTest, AFileNumberBeyondALongEndsTheRunWithTheOverflow) {
    struct Case {
        const char* index;
        const char* existing;  // a sorted file already there, or null
        QStringList written;
        int32_t files;
    } const cases[] = {
        {"2147483646", nullptr, {"9069-2147483646.txt"}, 1},
        {"2147483647", nullptr, {}, 0},
        {"2147483646", "9069-2147483646.txt", {"9069-2147483646.txt"}, 0},
        {"99999999999", nullptr, {}, 0},
        {"99999999999999999999", nullptr, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        QTemporaryDir out;
        IntGorskInput in = input(3, 4);
        in.outputText = out.path();
        in.indexText = QString::fromLatin1(c.index);
        const QString sortedDir = out.path() + QStringLiteral("/排序/");
        if (c.existing) {
            ASSERT_TRUE(QDir().mkpath(sortedDir));
            ASSERT_TRUE(
                text::writeTextAtomic(sortedDir + QString::fromLatin1(c.existing), QStringLiteral("old")));
        }
        const IntGorskResult r = RunIntGorsk(in, hooks());
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出"));
        EXPECT_EQ(r.files, c.files);
        EXPECT_EQ(QDir(sortedDir).entryList(QDir::Files, QDir::Name), c.written);
        EXPECT_EQ(QDir(out.path() + QStringLiteral("/选取/")).entryList(QDir::Files).size(),
                  qsizetype(c.files));
        if (c.existing)
            EXPECT_EQ(text::readText(sortedDir + QString::fromLatin1(c.existing)), QStringLiteral("old"));
    }
    // So does a slice bound beyond a Long, before the first group.
    for (const char* bounds : {"99999999999/5", "1/2147483648"}) {
        SCOPED_TRACE(bounds);
        QTemporaryDir out;
        IntGorskInput in = input(3, 4);
        in.outputText = out.path();
        in.select = true;
        in.fromText = QString::fromLatin1(bounds).section(QLatin1Char('/'), 0, 0);
        in.selectText = QString::fromLatin1(bounds).section(QLatin1Char('/'), 1, 1);
        const IntGorskResult r = RunIntGorsk(in, hooks());
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出"));
        EXPECT_EQ(QDir(out.path() + QStringLiteral("/排序/")).entryList(QDir::Files).size(), 0);
    }
}

// The media count of the run (groups times media per group) and of its slice files (groups
// times the slice count) are Longs: a product beyond a Long ends the run with the overflow
// before any group is drawn or written.
TEST_F(IntGorskRunTest, ACountOfTheRunBeyondALongEndsItBeforeAnyFile) {
    struct Case {
        int groups, size;
        const char* select;  // slice count, or null for no slice
    } const cases[] = {
        {100000, 100000, nullptr},
        {2, 3, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.groups) + " x " + std::to_string(c.size));
        QTemporaryDir out;
        IntGorskInput in = input(c.groups, c.size);
        in.outputText = out.path();
        in.select = c.select != nullptr;
        if (c.select) in.selectText = QString::fromLatin1(c.select);
        IntGorskHooks h = hooks();
        const bool stop = true;  // a run that does start ends after its first media
        h.stop = &stop;
        const IntGorskResult r = RunIntGorsk(in, h);
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出"));
        EXPECT_EQ(r.files, 0);
        EXPECT_EQ(QDir(out.path() + QStringLiteral("/排序/")).entryList(QDir::Files).size(), 0);
        EXPECT_EQ(QDir(out.path() + QStringLiteral("/选取/")).entryList(QDir::Files).size(), 0);
    }
    // So does a number of groups or of media per group that is itself beyond a Long.
    const char* const beyond[][2] = {{"99999999999", "3"}, {"2", "99999999999999999999"}};
    for (const auto& b : beyond) {
        SCOPED_TRACE(std::string(b[0]) + " x " + b[1]);
        QTemporaryDir out;
        IntGorskInput in = input(2, 3);
        in.outputText = out.path();
        in.groupText = QString::fromLatin1(b[0]);
        in.sizeText = QString::fromLatin1(b[1]);
        const IntGorskResult r = RunIntGorsk(in, hooks());
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出"));
        EXPECT_EQ(r.files, 0);
        EXPECT_EQ(QDir(out.path() + QStringLiteral("/选取/")).entryList(QDir::Files).size(), 0);
    }
}

TEST_F(IntGorskRunTest, SliceSettings) {
    // A start beyond the group writes empty slice files.
    IntGorskInput in = input(2, 100);
    in.fromText = QStringLiteral("150");
    RunIntGorsk(in, hooks());
    EXPECT_TRUE(QFileInfo::exists(slice(QStringLiteral("9069-2.txt"))));
    EXPECT_EQ(QFileInfo(slice(QStringLiteral("9069-2.txt"))).size(), 0);
    // A start of 0 falls back to the whole group; a slice of 10 from 5 renumbers from 1 by 10
    // per group, with the digits of G x c.
    QDir(out_.path()).removeRecursively();
    in = input(2, 20);
    in.fromText = QStringLiteral("0");
    in.selectText = QStringLiteral("3");
    RunIntGorsk(in, hooks());
    EXPECT_EQ(media(slice(QStringLiteral("9069-1.txt"))).size(), 20u);
    QDir(out_.path()).removeRecursively();
    in.fromText = QStringLiteral("5");
    in.selectText = QStringLiteral("10");
    RunIntGorsk(in, hooks());
    const auto second = media(slice(QStringLiteral("9069-2.txt")));
    ASSERT_EQ(second.size(), 10u);
    EXPECT_EQ(second.front().Author(), QStringLiteral("智能媒体11"));
    const auto sortedSecond = media(sorted(QStringLiteral("9069-2.txt")));
    EXPECT_EQ(second.front().GetString(1), sortedSecond[4].GetString(1));
    // A slice that runs past the group keeps what is there, yet the numbers move on by the
    // count asked for: 15..24 of 20 keeps six, and the second group's slice starts at 11.
    QDir(out_.path()).removeRecursively();
    in.fromText = QStringLiteral("15");
    RunIntGorsk(in, hooks());
    const auto shortFirst = media(slice(QStringLiteral("9069-1.txt")));
    const auto shortSecond = media(slice(QStringLiteral("9069-2.txt")));
    ASSERT_EQ(shortFirst.size(), 6u);
    ASSERT_EQ(shortSecond.size(), 6u);
    EXPECT_EQ(shortFirst.back().Author(), QStringLiteral("智能媒体06"));
    EXPECT_EQ(shortSecond.front().Author(), QStringLiteral("智能媒体11"));
    // Without the slice nothing goes into 选取.
    QDir(out_.path()).removeRecursively();
    in.select = false;
    RunIntGorsk(in, hooks());
    EXPECT_TRUE(QDir(out_.path() + QStringLiteral("/选取")).entryList(QDir::Files).isEmpty());
}

TEST_F(IntGorskRunTest, ExcludedRepeatsLeaveTheGroupShortAndNumbersRunOn) {
    // Thirteen all but certain matches: media of one bet repeat often.
    model::SingleTable& p = model::CurrentRecord()->Probs;
    for (int k = 0; k < 13; ++k) {
        p(0, k) = 0.998f;
        p(1, k) = 0.001f;
        p(2, k) = 0.001f;
    }
    IntGorskInput in = input(2, 30);
    in.taskText = QStringLiteral("1");
    in.enhanced = false;
    RunIntGorsk(in, hooks());
    const auto plain = media(sorted(QStringLiteral("9069-1.txt")));
    QSet<QString> distinct;
    for (const auto& m : plain) distinct.insert(m.GetString(1));
    const int kept = int(distinct.size());
    ASSERT_LT(kept, 30);

    QDir(out_.path()).removeRecursively();
    rnd_.setSeed(4242);
    in.exclude = true;
    RunIntGorsk(in, hooks());
    const auto first = media(sorted(QStringLiteral("9069-1.txt")));
    EXPECT_EQ(int(first.size()), kept);
    const auto second = media(sorted(QStringLiteral("9069-2.txt")));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front().Author(), QStringLiteral("智能媒体%1").arg(kept + 1, 2, 10, QLatin1Char('0')));
}

TEST_F(IntGorskRunTest, EscInGroupThreeWritesItAndStops) {
    bool stop = false;
    int group = 0, inGroup = 0;
    IntGorskHooks h = hooks();
    h.stop = &stop;
    h.groupStarted = [&](int32_t g, int32_t) { group = g; };
    h.setProgress = [&](int32_t) {
        if (group == 3 && ++inGroup == 7) stop = true;
    };
    const IntGorskResult r = RunIntGorsk(input(10, 20), h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_EQ(r.files, 3);
    EXPECT_EQ(media(sorted(QStringLiteral("9069-3.txt"))).size(), 7u);
    EXPECT_FALSE(QFile::exists(sorted(QStringLiteral("9069-4.txt"))));
}

TEST_F(IntGorskRunTest, ChecksRefuseInOrder) {
    struct Case {
        const char* output;
        const char* groups;
        const char* size;
        const char* task;
        const char* status;
    } cases[] = {
        {"", "1", "1", "2048", "智能媒体输出目录设置错误。"},
        {"out", "a", "1", "2048", "生成组数/每组条数设置错误。"},
        {"out", "1", "0", "2048", "每组条数/生成组数不能设置为零。"},
        {"out", "1", "1", "2048*0", "媒体注数序列设置错误。"},
        {"out", "1", "1", "2047,abc", "媒体注数序列设置错误。"},
    };
    model::IntEnhanced = false;
    for (const Case& c : cases) {
        IntGorskInput in = input(1, 1);
        in.outputText = QString::fromLatin1(c.output) == "out" ? out_.path() : QString();
        in.groupText = QString::fromLatin1(c.groups);
        in.sizeText = QString::fromLatin1(c.size);
        in.taskText = QString::fromLatin1(c.task);
        bool started = false;
        IntGorskHooks h;
        h.startProgress = [&](int32_t, const QString&) { started = true; };
        const IntGorskResult r = RunIntGorsk(in, h);
        EXPECT_TRUE(r.refused) << c.task;
        EXPECT_EQ(r.status, QString::fromUtf8(c.status));
        EXPECT_FALSE(started);
        EXPECT_FALSE(model::IntEnhanced);  // the shared options are set only after the checks
    }
    // The two subfolders exist; no file was written.
    EXPECT_TRUE(QFileInfo(out_.path() + QStringLiteral("/排序")).isDir());
    EXPECT_TRUE(QFileInfo(out_.path() + QStringLiteral("/选取")).isDir());
    EXPECT_TRUE(QDir(out_.path() + QStringLiteral("/排序")).entryList(QDir::Files).isEmpty());
    // A missing output folder is made with them.
    IntGorskInput in = input(1, 2);
    in.outputText = out_.path() + QStringLiteral("/new/deeper");
    EXPECT_EQ(RunIntGorsk(in, hooks()).files, 1);
    EXPECT_TRUE(QFileInfo::exists(out_.path() + QStringLiteral("/new/deeper/选取/9069-1.txt")));
}

TEST_F(IntGorskRunTest, BasesWithoutDataGiveTheDataMessage) {
    bool stopped = false;
    IntGorskHooks h = hooks();
    h.stopProgress = [&] { stopped = true; };
    IntGorskInput in = input(2, 5);
    in.basis = 1;  // the issue has no votes
    IntGorskResult r = RunIntGorsk(in, h);
    EXPECT_EQ(r.status, QStringLiteral("媒体生成所依据的数据有错误。"));
    EXPECT_TRUE(stopped);
    // The stake distribution never draws from a table another window left behind.
    model::OutcomeTable = model::BuildOutcomeTable(model::CurrentRecord()->Probs);
    ASSERT_FALSE(model::OutcomeTable.empty());
    in.basis = 2;
    r = RunIntGorsk(in, h);
    EXPECT_EQ(r.status, QStringLiteral("媒体生成所依据的数据有错误。"));
    EXPECT_TRUE(QDir(out_.path() + QStringLiteral("/排序")).entryList(QDir::Files).isEmpty());
}

TEST_F(IntGorskRunTest, AnUnreachableLayoutIsRefusedBeforeTheFirstGroup) {
    model::SingleTable& p = model::CurrentRecord()->Probs;
    p(0, 0) = 0.9999f;
    p(1, 0) = 0.00005f;
    p(2, 0) = 0.00005f;
    IntGorskInput in = input(2, 5);
    in.taskText = QStringLiteral("2048,16384");
    const IntGorskResult r = RunIntGorsk(in, hooks());
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.status, QStringLiteral("当前数据无法生成注数为16384的媒体。"));
    EXPECT_TRUE(QDir(out_.path() + QStringLiteral("/排序")).entryList(QDir::Files).isEmpty());
}

TEST_F(IntGorskRunTest, FormatsAndTheSequenceWeights) {
    IntGorskInput in = input(1, 400);
    in.formatCode = 1;
    in.extension = QStringLiteral(".zsm");
    in.taskText = QStringLiteral("2048,4096");
    in.sortKey = 0;
    RunIntGorsk(in, hooks());
    const auto ms = media(sorted(QStringLiteral("9069-1.zsm")));
    ASSERT_EQ(ms.size(), 400u);
    int big = 0;
    for (const auto& m : ms) big += m.Amount() == 4096;
    EXPECT_GT(big, 150);
    EXPECT_LT(big, 250);
    EXPECT_TRUE(QFileInfo::exists(slice(QStringLiteral("9069-1.zsm"))));
    EXPECT_TRUE(text::readText(sorted(QStringLiteral("9069-1.zsm"))).startsWith(QStringLiteral("Y|")));
}

TEST_F(IntGorskRunTest, TheChosenSortKeyInTheChosenDirection) {
    // Key 4 "负局", descending: the count of "0" picks never rises through the file.
    IntGorskInput in = input(1, 60);
    in.sortKey = 4;
    in.descending = true;
    RunIntGorsk(in, hooks());
    const auto ms = media(sorted(QStringLiteral("9069-1.txt")));
    ASSERT_EQ(ms.size(), 60u);
    for (size_t i = 1; i < ms.size(); ++i) EXPECT_GE(ms[i - 1].t0(), ms[i].t0()) << i;
    EXPECT_GT(ms.front().t0(), ms.back().t0());
}

TEST_F(IntGorskRunTest, TheTagKeepsTheLeadingZerosOfTheIssue) {
    model::setCurrentIssue(2010005);
    RunIntGorsk(input(1, 3), hooks());
    EXPECT_EQ(media(sorted(QStringLiteral("0005-1.txt"))).size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(slice(QStringLiteral("0005-1.txt"))));
}

TEST_F(IntGorskRunTest, AFailedWriteEndsWithAFailureText) {
    testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("9069-2"));
    const IntGorskResult r = RunIntGorsk(input(3, 5), hooks());
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("批量智能媒体生成失败："))) << r.status.toStdString();
    EXPECT_EQ(r.files, 1);
    EXPECT_TRUE(QFileInfo::exists(sorted(QStringLiteral("9069-1.txt"))));
    EXPECT_FALSE(QFileInfo::exists(sorted(QStringLiteral("9069-2.txt"))));
}

TEST(TableCompletesLayoutTest, CountsTheMatchesThatCanTakeMoreResults) {
    // A table of 14 matches, `twos` of them holding only "3" and "1", `ones` only "3".
    const auto table = [](int twos, int ones) {
        model::DrawTable t(size_t(model::kDrawTableSize));
        for (int k = 0; k < 14; ++k)
            for (int i = 0; i < 1000; ++i) {
                const int o = k < ones ? 0 : k < ones + twos ? i % 2 : i % 3;
                t[size_t(k * 1000 + i)] = int16_t(k * 16 + o);
            }
        return t;
    };
    EXPECT_TRUE(TableCompletesLayout(table(0, 0), 14, 0));
    EXPECT_TRUE(TableCompletesLayout(table(0, 1), 0, 13));
    EXPECT_FALSE(TableCompletesLayout(table(0, 1), 0, 14));
    EXPECT_FALSE(TableCompletesLayout(table(2, 0), 13, 0));
    // 2 doubles and 3 triples on 2 two-result matches: the doubles may take both of them
    // first, and three of the rest still hold all three results.
    EXPECT_TRUE(TableCompletesLayout(table(2, 0), 3, 2));
    // 1 double, 12 triples: the second results may take both two-result matches, leaving 11.
    EXPECT_FALSE(TableCompletesLayout(table(2, 0), 12, 1));
    EXPECT_FALSE(TableCompletesLayout(model::DrawTable(), 0, 0));
}

}  // namespace test_int_gorsk_run
