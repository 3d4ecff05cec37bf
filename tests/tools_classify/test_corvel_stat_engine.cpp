// The statistics of the batch media statistics window without a window: the two comparison
// kernels, the difference list, the cell texts, the per-file distribution and the hit share,
// and the batch comparison over issues (the media file of each issue, the rows, the result
// file and the current issue given back).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <stdexcept>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/classify/CorvelStatBatch.h"
#include "tools/classify/CorvelStatEngine.h"

namespace test_corvel_stat_engine {

using namespace classify;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// The pairs, earlier minus later, differ by 1, 1, 4, 0, 3 and 3, so three of six lie in 0 or 1.
// Neighbours differ by 1, 0, 3 and the disjoint couples by 1, 3.
const std::vector<int32_t> kHits{14, 13, 13, 10};

// One flag per absolute difference, 0 to 14, since two hit counts out of 14 cannot lie further
// apart. Boxes must stay in that range, as the index is not checked.
std::vector<int32_t> chosenOf(std::initializer_list<int> boxes) {
    std::vector<int32_t> c(15, 0);
    for (int b : boxes) c[size_t(b)] = 1;
    return c;
}

// A media line whose hits against the all-"3" result are `hits`.
QString hitting(int hits, const QString& author = QStringLiteral("作者")) {
    QStringList parts;
    for (int m = 0; m < 14; ++m) parts << (m < hits ? "3" : "1");
    return QStringLiteral("名\t") + author + "\t" + parts.join('-');
}

QByteArray fileOfHits(const std::vector<int>& hits) {
    QString t;
    for (int h : hits) t += hitting(h) + "\r\n";
    return text::toGbk(t);
}

// Code 0 in a Stake stands for the pick "3": lines built by hitting score exactly their number of
// 3s against it, as the distribution test shows.
model::Stake allThree() {
    model::Stake s{};
    s.fill(0);
    return s;
}

}  // namespace

TEST(CorvelStatKernels, TheExamplesAsATable) {
    struct Case {
        const char* what;
        std::vector<int32_t> hits;
        bool signedFamily;
        std::vector<int32_t> values;
        int32_t kind;
        float expected;
    };
    // For DistCompare the values are fifteen flags, for DistCompareVal a list of signed
    // differences. Kind 0 is a share, a fraction in the first family and a percentage in the
    // second; kinds 1 and 2 are counts. -1 marks input that cannot be compared. In {5, 5, 9, 9, 5}
    // both couples differ by 0 and the fifth value has no partner; in {5, 6, 9, 8, 0} they give -1
    // and 1, so the list {1} counts one.
    const Case cases[] = {
        {"kind 0, boxes 0 and 1", kHits, false, chosenOf({0, 1}), 0, 0.5f},
        {"kind 1, boxes 0 and 1", kHits, false, chosenOf({0, 1}), 1, 2},
        {"kind 2, boxes 0 and 1", kHits, false, chosenOf({0, 1}), 2, 1},
        {"signed kind 1", kHits, true, {-1, 0, 1}, 1, 2},
        {"signed -1 alone", kHits, true, {-1}, 1, 0},
        {"signed kind 0", kHits, true, {-1, 0, 1}, 0, 50},
        {"kind 2 of five: (1,2) and (3,4)", {5, 5, 9, 9, 5}, false, chosenOf({0}), 2, 2},
        {"kind 2 of five, signed", {5, 6, 9, 8, 0}, true, {1}, 2, 1},
        {"one media", {7}, false, chosenOf({0}), 0, -1},
        {"one media, signed", {7}, true, {0}, 1, -1},
        {"no media", {}, false, chosenOf({0}), 0, -1},
        {"short selection", kHits, false, {1, 1}, 0, -1},
        {"bad kind", kHits, false, chosenOf({0}), 3, -1},
    };
    for (const Case& c : cases) {
        const float v =
            c.signedFamily ? DistCompareVal(c.hits, c.values, c.kind) : DistCompare(c.hits, c.values, c.kind);
        EXPECT_FLOAT_EQ(v, c.expected) << c.what;
    }
    // -1 shown in each family.
    EXPECT_EQ(CompareValueText(-1, 0, false, 2), "-100.00%");
    // The signed share is already a percentage and is not multiplied again, so -1 stays -1.00%,
    // while the first family's fraction becomes -100.00%. Kinds 1 and 2 print as whole numbers
    // whatever the decimals.
    EXPECT_EQ(CompareValueText(-1, 0, true, 2), "-1.00%");
    EXPECT_EQ(CompareValueText(-1, 1, false, 2), "-1");
    EXPECT_EQ(CompareValueText(12, 2, true, 2), "12");
    EXPECT_EQ(CompareValueText(0.5f, 0, false, 2), "50.00%");
    EXPECT_EQ(CompareValueText(50, 0, true, 0), "50%");
}

// Recounts the pairs by brute force and holds both kernels to the result. The fixed seed repeats
// the same lists on a given standard library, so a reported round and kind can be replayed.
TEST(CorvelStatKernels, AgreeWithThePlainPairWalk) {
    std::mt19937 gen(2026);
    std::uniform_int_distribution<int> hit(0, 14), len(0, 60), box(0, 1), diff(-14, 14);
    for (int round = 0; round < 60; ++round) {
        std::vector<int32_t> h(size_t(len(gen)));
        for (auto& x : h) x = hit(gen);
        std::vector<int32_t> chosen(15);
        for (auto& c : chosen) c = box(gen);
        std::vector<int32_t> diffs{diff(gen), diff(gen), diff(gen)};
        for (int kind = 0; kind < 3; ++kind) {
            int64_t pairs = 0, abs = 0;
            auto visit = [&](size_t a, size_t b) {
                ++pairs;
                abs += chosen[size_t(std::abs(h[a] - h[b]))] == 1;
            };
            // For n hits kind 0 visits n(n-1)/2 pairs, kind 1 n-1 neighbours and kind 2 n/2
            // couples rounded down: 10, 4 and 2 for five hits. The neighbour loop tests i + 1 <
            // size because size - 1 would wrap round for an empty list.
            if (kind == 0)
                for (size_t i = 0; i < h.size(); ++i)
                    for (size_t k = i + 1; k < h.size(); ++k) visit(i, k);
            else if (kind == 1)
                for (size_t i = 0; i + 1 < h.size(); ++i) visit(i, i + 1);
            else
                for (size_t k = 0; k < h.size() / 2; ++k) visit(2 * k, 2 * k + 1);
            // Values repeated in the list count again, as each is looked up on its own.
            int64_t sgnAll = 0;
            if (pairs) {
                for (int32_t v : diffs) {
                    int64_t n = 0;
                    // Earlier minus later, so the sign counts: 14 followed by 13 gives 1 and not
                    // -1.
                    auto count = [&](size_t a, size_t b) { n += h[a] - h[b] == v; };
                    if (kind == 0)
                        for (size_t i = 0; i < h.size(); ++i)
                            for (size_t k = i + 1; k < h.size(); ++k) count(i, k);
                    else if (kind == 1)
                        for (size_t i = 0; i + 1 < h.size(); ++i) count(i, i + 1);
                    else
                        for (size_t k = 0; k < h.size() / 2; ++k) count(2 * k, 2 * k + 1);
                    // Adding per listed value lets a repeated one weigh again: hits {5, 5} with
                    // the list {0, 0, 3} give 2 for a single pair, which as kind 0 is 200 percent.
                    sgnAll += n;
                }
            }
            const float a = DistCompare(h, chosen, kind), s = DistCompareVal(h, diffs, kind);
            // A list of none or one has no pair in any kind. Both kernels must answer -1, and the
            // continue keeps the shares below from dividing by zero.
            if (!pairs) {
                EXPECT_EQ(a, -1);
                EXPECT_EQ(s, -1);
                continue;
            }
            EXPECT_FLOAT_EQ(a, kind == 0 ? float(double(abs) / double(pairs)) : float(abs))
                << round << " " << kind;
            EXPECT_FLOAT_EQ(s, kind == 0 ? float(double(sgnAll) * 100.0 / double(pairs)) : float(sgnAll))
                << round << " " << kind;
        }
    }
}

TEST(CorvelStatTexts, DifferenceListDecimalsAndCells) {
    // String2Array1 drops repeats and the gaps between commas but keeps numbers of this size;
    // DifferenceList also drops what lies outside -14 to 14, so 20 and -15 vanish from the same
    // text.
    EXPECT_EQ(String2Array1("1,1, 2,,20,-15"), (std::vector<int32_t>{1, 2, 20, -15}));
    EXPECT_EQ(DifferenceList(" 1,1, 2,,20,-15 "), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(DifferenceList("-"), std::vector<int32_t>{});
    EXPECT_EQ(DifferenceList(""), std::vector<int32_t>{});
    EXPECT_EQ(DifferenceList("-1.4,14,-14,2.5"), (std::vector<int32_t>{-1, 14, -14, 2}));
    // A number beyond a Long is no difference either: it goes like any value past 14.
    for (const char* typed : {"99999999999", "99999999999999999999", "-99999999999", "1e300"})
        EXPECT_EQ(DifferenceList(QStringLiteral("1,%1,-2").arg(QString::fromLatin1(typed))),
                  (std::vector<int32_t>{1, -2}))
            << typed;
    EXPECT_EQ(DifferenceList("99999999999"), std::vector<int32_t>{});
    // Text without a number falls back to 2 decimals, and 99 is cut to 15. Halves go to the even
    // neighbour: 2.5 gives 2 but 3.5 gives 4.
    EXPECT_EQ(DecimalPlaces(""), 2);
    EXPECT_EQ(DecimalPlaces("x"), 2);
    EXPECT_EQ(DecimalPlaces("0"), 0);
    EXPECT_EQ(DecimalPlaces("99"), 15);
    EXPECT_EQ(DecimalPlaces("2.5"), 2);
    EXPECT_EQ(DecimalPlaces("3.5"), 4);
    // Cells are filled on the left to a width that depends on the decimals, 5 characters for none
    // and 7 for two. A longer text, such as the 8 characters of -100.00%, is left whole.
    EXPECT_EQ(PadCell("100%", 0), " 100%");
    EXPECT_EQ(PadCell("50.00%", 2), " 50.00%");
    EXPECT_EQ(PadCell("-100.00%", 2), "-100.00%");
    EXPECT_FALSE(AbsoluteSelection({}));
    std::array<bool, 15> b{};
    b[13] = b[14] = true;
    EXPECT_EQ(*AbsoluteSelection(b), chosenOf({13, 14}));
}

TEST(CorvelStatFiles, CellsDistributionAndHitShare) {
    QTemporaryDir dir;
    const QString a = dir.path() + "/a.txt", empty = dir.path() + "/e.txt", one = dir.path() + "/o.txt";
    putBytes(a, fileOfHits({14, 14, 13, 12, 11, 10, 9, 9, 8, 7, 6, 5}));
    putBytes(empty, "");
    putBytes(one, fileOfHits({14}));
    CompareSetup setup;
    setup.values = chosenOf({0, 1});
    // No lines or no file leaves the cell blank. A single line is a readable file without a pair,
    // so there the kernel's -1 shows instead.
    EXPECT_EQ(CompareFileCell(empty, allThree(), setup), "");
    EXPECT_EQ(CompareFileCell(dir.path() + "/missing.txt", allThree(), setup), "");
    EXPECT_EQ(CompareFileCell(one, allThree(), setup), "-100.00%");
    setup.kind = 1;
    EXPECT_EQ(CompareFileCell(one, allThree(), setup), "-1");
    setup.signedFamily = true;
    setup.kind = 0;
    // The meaning of values changes with the family, so it is replaced together with signedFamily:
    // {0} is now the difference 0 and not a flag.
    setup.values = {0};
    EXPECT_EQ(CompareFileCell(one, allThree(), setup), " -1.00%");

    DistTable table;
    int32_t shown = 0;
    StatPassHooks h;
    // The first argument counts files from 1, so shown ends at 3 after three files. The hook holds
    // shown by reference and is used again for the stopped run.
    h.showFile = [&](int32_t k, int32_t) { shown = k; };
    EXPECT_TRUE(StatDistribute({a, dir.path() + "/missing.txt", empty}, allThree(), table, h));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(table[0][14], 2);
    EXPECT_EQ(table[0][13], 1);
    // Slots up to 14 hold the lines per hit count. Slot 15 agrees with the lines of 11 hits or
    // more, 2 + 1 + 1 + 1 = 5, slot 16 with the best hit count and slot 18 with the number of
    // lines.
    EXPECT_EQ(table[0][15], 5);
    EXPECT_EQ(table[0][16], 14);
    EXPECT_EQ(table[0][18], 12);
    EXPECT_EQ(table[1], DistColumn{});
    // (2 + 1) / 12 is 25 percent. A column without lines has nothing to divide by and gives an
    // empty cell.
    EXPECT_EQ(HitShareCell(table[0], {14, 13}, 2), " 25.00%");
    EXPECT_EQ(HitShareCell(table[0], {14, 13}, 0), "  25%");
    EXPECT_EQ(HitShareCell(table[1], {14}, 2), "");
    EXPECT_EQ(HitShareCell(table[2], {14}, 2), "");
    // A stop seen after the first file.
    h.stopped = [] { return true; };
    // The first file is still reported before the stop takes effect, hence shown is 1, and the
    // false result tells the caller that the pass did not finish.
    EXPECT_FALSE(StatDistribute({a, a}, allThree(), table, h));
    EXPECT_EQ(shown, 1);
}

// The store root and the issue list outlive a single test, so SetUp builds a private store in the
// temporary folder and TearDown undoes it. The old root has to be read before the new one is set,
// or it could not be given back.
class CorvelStatBatchTest : public ::testing::Test {
protected:
    static constexpr int32_t kA = 2011001, kB = 2011002, kC = 2011003;  // kC has no result
    void SetUp() override {
        root = dir.path() + "/Media/";
        savedRoot = app::StoreRoot();
        app::SetStoreRoot(root);
        for (int32_t i : {kA, kB})
            putBytes(folder(i) + QStringLiteral("toto-%1-result.txt").arg(i),
                     "3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
        QDir().mkpath(folder(kC));
        model::ResetIssueTable();
        model::SetIssueList({kA, kB, kC});
        model::setCurrentIssueIndex(2);
        out = dir.path() + "/out/";
        QDir().mkpath(out);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot);
    }
    QString folder(int32_t issue) const { return root + QStringLiteral("toto-%1/").arg(issue); }
    BatchCompareSetup setup(std::vector<int32_t> issues) const {
        BatchCompareSetup s;
        s.values = chosenOf({0, 1});
        s.valuesText = "0,1";
        s.issues = std::move(issues);
        s.outputFolder = out;
        return s;
    }
    QTemporaryDir dir;
    QString root, savedRoot, out;
};

TEST_F(CorvelStatBatchTest, SearchFileFindsTheIssuesFile) {
    const QString listed = folder(kA) + "专家A-2011001(12).txt";
    putBytes(listed, fileOfHits({14, 13}));
    putBytes(folder(kB) + "专家A-2011002(15).txt", fileOfHits({14}));
    putBytes(folder(kB) + "专家A-2011002(9).TXT", fileOfHits({14}));  // later in the listing
    EXPECT_EQ(SearchFile(listed, kA, false), listed);
    // Folder and name both carry 2011001, and both are switched to the new issue. The number in
    // brackets need not agree, so (12) finds (15); of two candidates the first in the listing
    // wins.
    EXPECT_EQ(SearchFile(listed, kB, false), folder(kB) + "专家A-2011002(15).txt");
    EXPECT_EQ(SearchFile(listed, kC, false), "");
    // With force the switched path comes back although no such file exists, keeping the (12) of
    // the listed name.
    EXPECT_EQ(SearchFile(listed, kC, true), folder(kC) + "专家A-2011003(12).txt");
    // No issue number in the path: the same path for every issue.
    const QString plain = dir.path() + "/plain.txt";
    putBytes(plain, fileOfHits({14}));
    EXPECT_EQ(SearchFile(plain, kB, false), plain);
    // Not a .txt, .zsm or .mt name: the replaced path, existing or not.
    EXPECT_EQ(SearchFile(folder(kA) + "x-2011001.fltC01", kB, false), folder(kB) + "x-2011002.fltC01");
}

// A run lists each folder once: the searches with the run's kept listings find what searches
// that list the folder every time find, in one folder for all issues and in issue folders.
TEST_F(CorvelStatBatchTest, KeptListingsFindWhatFreshListingsFind) {
    const QString flat = dir.path() + "/flat/";
    for (const char* name : {"专家A-2011001(12).txt", "专家A-2011002(15).txt", "专家a-2011002(9).TXT",
                             "专家B-2011003.zsm", "专家B-2011001(2).ZSM"})
        putBytes(flat + QString::fromUtf8(name), fileOfHits({14}));
    putBytes(folder(kA) + "专家A-2011001(12).txt", fileOfHits({14}));
    putBytes(folder(kB) + "专家A-2011002(15).txt", fileOfHits({14}));
    const QStringList listed = {flat + "专家A-2011001(3).txt", flat + "专家B-2011001(7).zsm",
                                folder(kA) + "专家A-2011001(12).txt", flat + "无-2011001(1).mt"};
    FolderListings kept;
    int found = 0;
    for (const QString& l : listed)
        for (int32_t issue : {kA, kB, kC})
            for (bool force : {false, true}) {
                const QString fresh = SearchFile(l, issue, force);
                EXPECT_EQ(SearchFile(l, issue, force, &kept), fresh) << l.toStdString() << " " << issue;
                // Forced paths count here too, even where no file exists. The count proves that
                // the comparison did not pass on blank answers alone.
                if (!fresh.isEmpty() && fresh != l) ++found;
            }
    EXPECT_GE(found, 8);
    // The flat folder and the two issue folders without the named file, each listed once.
    EXPECT_EQ(kept.size(), 3);
    // A file made later in the run is not looked for again.
    putBytes(flat + "专家C-2011002(1).txt", fileOfHits({14}));
    EXPECT_EQ(SearchFile(flat + "专家C-2011001(5).txt", kB, false, &kept), "");
    EXPECT_EQ(SearchFile(flat + "专家C-2011001(5).txt", kB, false), flat + "专家C-2011002(1).txt");
}

TEST_F(CorvelStatBatchTest, RowsMinimumMaximumAndTheFile) {
    const QString listed = folder(kA) + "专家A-2011001(12).txt";
    putBytes(listed, fileOfHits({14, 13, 13, 10}));
    putBytes(folder(kB) + "专家A-2011002(15).txt", fileOfHits({14, 14, 9}));
    BatchCompareSetup s = setup({kA, kB, kC, 2099001});
    // 2011001 has 3 of 6 pairs in 0 or 1. The hits 14, 14, 9 of 2011002 differ by 0, 5, 5, so it
    // has 1 of 3. kC has no result and 2099001 is not in the issue list, so neither gets a row or
    // enters the minimum and maximum.
    EXPECT_EQ(
        BatchCompareText(listed, s),
        "期号\t0,1\r\n\r\n2011001\t50.00%\r\n2011002\t33.33%\r\n\r\n最小值\t33.33%\r\n最大值\t50.00%\r\n");
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    s.signedFamily = true;
    s.values = {0, 1};
    s.kind = 1;
    EXPECT_EQ(BatchCompareText(listed, s),
              "期号\t0,1\r\n\r\n2011001\t2\r\n2011002\t1\r\n\r\n最小值\t1\r\n最大值\t2\r\n");
    s.kind = 0;
    EXPECT_TRUE(BatchCompareText(listed, s).contains("2011001\t50.00%\r\n"));
    // A path without an issue number is read for every issue; a .fltC01 name without its
    // issue's file gives no row.
    const QString plain = dir.path() + "/plain.txt";
    putBytes(plain, fileOfHits({14, 13, 13, 10}));
    EXPECT_EQ(
        BatchCompareText(plain, setup({kA, kB})),
        "期号\t0,1\r\n\r\n2011001\t50.00%\r\n2011002\t50.00%\r\n\r\n最小值\t50.00%\r\n最大值\t50.00%\r\n");
    putBytes(folder(kA) + "x-2011001.fltC01", fileOfHits({14, 13, 13, 10}));
    EXPECT_EQ(BatchCompareText(folder(kA) + "x-2011001.fltC01", setup({kA, kB})),
              "期号\t0,1\r\n\r\n2011001\t50.00%\r\n\r\n最小值\t50.00%\r\n最大值\t50.00%\r\n");

    // One issue without a result: the frame alone, byte for byte; overwritten; named by base,
    // kind and values.
    BatchCompareSetup none = setup({kC});
    none.kind = 2;
    none.valuesText = "0,1,2";
    const QString target = out + "专家A-2011001(12)_顺序对比B_0,1,2.txt";
    putBytes(target, "old");
    EXPECT_TRUE(DistBatchFile(listed, none));
    // With no row nothing replaces the starting values of the two extremes, so 10000000 and 0 are
    // written as they are.
    EXPECT_EQ(fileBytes(target), text::toGbk("期号\t0,1,2\r\n\r\n\r\n最小值\t10000000\r\n最大值\t0\r\n"));
    none.kind = 0;
    EXPECT_EQ(BatchCompareFileName(dir.path() + "/x/专家A.mt.txt", none), out + "专家A_两两对比_0,1,2.txt");
    none.signedFamily = true;
    none.valuesText = "-1/0:1";
    // Characters that cannot stand in file names on every platform become underscores, so -1/0:1
    // turns into -1_0_1.
    EXPECT_EQ(BatchCompareFileName(listed, none), out + "专家A-2011001(12)_两两差_-1_0_1.txt");
    EXPECT_FALSE(DistBatchFile(listed, setup({})));

    // A failure while an issue is switched gives the current issue back and writes nothing.
    QFile::remove(target);
    none = setup({kA, kB});
    // The exception must not leave DistBatchFile: it comes back as false, with the issue index
    // restored on that path as well.
    const bool ok = DistBatchFile(listed, none, [] { throw std::runtime_error("stop"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    {
        testing_support::WriteFaultScope fault(text::WriteStage::AtRename);
        EXPECT_FALSE(DistBatchFile(listed, none));
    }
    // The write fault ended with its scope, so the same setup now succeeds.
    EXPECT_TRUE(DistBatchFile(listed, none));
    EXPECT_EQ(BatchCompareEndText(false, 0), "批量对比分布统计完毕。");
    EXPECT_EQ(BatchCompareEndText(true, 2), "批量对比(非绝对值)统计完毕，2 个文件未能写出结果。");
}

}  // namespace test_corvel_stat_engine
