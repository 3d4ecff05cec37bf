// The single-bet kernel against cFilter: every one of the 3^14 bets gets the same verdict, the
// whole-space run writes the same lines whether the kernel runs or cFilter does, and a failed
// write leaves the old file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <vector>

#include "filter/SingleBetKernel.h"
#include "filter/cFilter.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/vb/VbError.h"
#include "support/WriteFaults.h"

namespace test_single_bet_kernel {

using filter::cFilter;
using filter::SingleBetKernel;
using Basis = filter::SingleBetKernel::Basis;

namespace {

// One current issue whose choice order differs from match to match, so the counts by choice
// do not follow the counts of "3", "1", "0".
class SingleBetKernelTest : public ::testing::Test {
protected:
    // The issue list must be filled and the current index set before CurrentRecord() is asked for,
    // because the record it returns is written to straight away.
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
        model::IssueRecord& r = *model::CurrentRecord();
        r.Probs.dim(14);
        r.Votes.dim(14);
        r.OddsChoices.dim(14);
        for (int m = 0; m < 14; ++m) {
            const int first = m % 3, second = (m / 3 + 1 + first) % 3;
            const int last = 3 - first - second;
            r.OddsChoices(0, m) = first;
            r.OddsChoices(1, m) = second;
            r.OddsChoices(2, m) = last;
            for (int o = 0; o < 3; ++o) {
                r.Probs(o, m) = o == first ? 0.5f : o == second ? 0.3f : 0.2f;
                r.Votes(o, m) = o == last ? 0.5f : o == second ? 0.3f : 0.2f;
            }
        }
        // ExpectBasis is a program-wide setting. It is kept here and put back in TearDown, so the
        // value 0 chosen for these tests does not leak into others.
        savedBasis_ = model::ExpectBasis;
        model::ExpectBasis = 0;
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::ExpectBasis = savedBasis_;
    }
    int32_t savedBasis_ = 0;
};

// Builds the mask form that cFilter is asked with from a bet code. A single bet has one outcome
// for a match, so one bit is set in its mask: outcome 0 gives 1, outcome 1 gives 2, outcome 2
// gives 4.
model::MaskItems masksOf(model::StakeCode code) {
    const model::Stake bet = model::Code2Stake(code);
    model::MaskItems m{};
    for (int i = 0; i < 14; ++i) m[size_t(i)] = uint8_t(1u << bet[size_t(i)]);
    return m;
}

// The codes of a file written by FilterAllStakes; false when a line is not a bet line or the
// codes do not ascend.
bool writtenCodes(const QByteArray& bytes, std::vector<bool>& written) {
    // The flags are cleared before the bytes are looked at. An empty file therefore returns true
    // with no bet marked, which is the right reading when nothing passes. A bet takes 16 bytes: 14
    // characters, CR and LF.
    written.assign(size_t(model::kStakeCount), false);
    if (bytes.size() % 16 != 0) return false;
    model::StakeCode last = -1;
    for (qsizetype p = 0; p < bytes.size(); p += 16) {
        if (bytes[p + 14] != '\r' || bytes[p + 15] != '\n') return false;
        const model::StakeCode c = model::StakeStr2Code(QString::fromLatin1(bytes.constData() + p, 14));
        // Starting from -1 lets code 0 come first. The comparison also turns down a repeated code,
        // and a negative one before it could be used as an index.
        if (c <= last) return false;
        written[size_t(c)] = true;
        last = c;
    }
    return true;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Fourteen masks, none of them empty, mixing one, two and three allowed outcomes. A match with
// mask 7 is hit whatever the bet says there.
std::vector<uint8_t> multiple() { return {1, 3, 7, 2, 4, 6, 5, 1, 2, 4, 3, 7, 1, 6}; }

// One filter setting with the route it must take. The bounds that set() leaves alone keep the
// values of a fresh cFilter.
struct Case {
    const char* name;
    Basis basis;
    bool packed;  // the kernel runs
    int stride;   // every bet (1), or every stride-th bet where the verdicts hold no surprise
    std::function<void(cFilter&)> set;
};

const Case kCases[] = {
    {"counts of 3 and 0, hits 8-11 against a multiple", Basis::Caller, true, 1,
     [](cFilter& f) {
         // With 3 to 7 of one outcome and 2 to 6 of another, the third is left with 1 to 9 of the
         // 14 matches, so both ranges cut into the space.
         f.t3_min = 3, f.t3_max = 7;
         f.t0_min = 2, f.t0_max = 6;
         f.setItems(multiple());
         f.setMatch_Type(3);
         f.setMatch_Min(8), f.setMatch_Max(11);
     }},
    {"agreement modes 0-2 with empty and full masks, count of 1", Basis::Caller, true, 1,
     [](cFilter& f) {
         f.t1_min = 5, f.t1_max = 5;
         f.setItems({0, 7, 1, 2, 4, 3, 5, 6, 0, 7, 1, 2, 4, 7});
         f.setMatch_Type(2);
         f.setMatch_Min(4), f.setMatch_Max(9);
     }},
    {"containment mode, counts by choice", Basis::Batch, true, 1,
     [](cFilter& f) {
         f.sla_min = 6, f.sla_max = 10;
         f.slb_min = 0, f.slb_max = 4;
         f.slc_min = 1, f.slc_max = 14;
         f.setItems({1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 0, 7});
         f.setMatch_Type(1);
         f.setMatch_Min(1), f.setMatch_Max(6);
     }},
    {"hits of a bet with open and undecided matches, bet count 1..1", Basis::Caller, true, 1,
     [](cFilter& f) {
         f.setStake({0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 2, 0, 1, 2});
         f.setHits_Min(5), f.setHits_Max(9);
         f.Stakes_Min = 1, f.Stakes_Max = 1;
         f.Degree_Min = -1000, f.Degree_Max = 1000;  // counted, never tested
     }},
    {"a bet that cannot be counted skips its range", Basis::Caller, true, 7,
     [](cFilter& f) {
         // The 5 in the fourth place is what makes this bet uncountable. A hits range of 14 to 14
         // would let almost nothing through if it were applied, so the many bets kept by the count
         // of 3 show that it is skipped.
         f.setStake({0, 1, 2, 5, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0});
         f.setHits_Min(14), f.setHits_Max(14);
         f.t3_min = 6, f.t3_max = 14;
     }},
    {"a bet count without 1 lets nothing through", Basis::Caller, true, 101,
     [](cFilter& f) {
         f.Stakes_Min = 2;
         f.t3_min = 1;
     }},
    {"ranges no bet can meet together", Basis::Caller, true, 101,
     [](cFilter& f) {
         // At least 8 of one outcome and 7 of another need 15 matches where there are 14. The
         // match bounds are crossed as well, 12 above 3. The kernel must still compile and report
         // that nothing passes.
         f.t3_min = 8, f.t1_min = 7;
         f.setItems(multiple());
         f.setMatch_Min(12), f.setMatch_Max(3);
     }},
    {"the expectation stays with cFilter", Basis::Caller, false, 1,
     [](cFilter& f) {
         f.Expect_Min = 4.5f, f.Expect_Max = 5.2f;
         f.t0_min = 0, f.t0_max = 5;
     }},
    {"the vote index stays with cFilter in batch tests", Basis::Batch, false, 13,
     [](cFilter& f) {
         f.DegreeVote_Min = -2000, f.DegreeVote_Max = 999;
         f.t3_min = 2, f.t3_max = 6;
     }},
};

}  // namespace

TEST_F(SingleBetKernelTest, WholeSpaceMatchesCFilterBetByBet) {
    QTemporaryDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cFilter f;
        c.set(f);
        const auto kernel = SingleBetKernel::Compile(f, c.basis);
        // Checked before the run: a setting that silently changed route would otherwise compare
        // cFilter with itself and prove nothing.
        ASSERT_EQ(kernel.has_value(), c.packed);
        const QString out = dir.path() + "/all.txt";
        const filter::AllStakesResult r = filter::FilterAllStakes(f, c.basis, out);
        EXPECT_EQ(r.packed, c.packed);
        std::vector<bool> written;
        ASSERT_TRUE(writtenCodes(fileBytes(out), written));
        int32_t passing = 0, wrongFile = 0, wrongKernel = 0;
        // Differences are counted and the first code kept, instead of one expectation per bet,
        // which could print millions of messages after a single mistake.
        model::StakeCode firstWrong = -1;
        for (model::StakeCode code = 0; code < model::kStakeCount; code += c.stride) {
            const model::MaskItems m = masksOf(code);
            // The basis picks the cFilter entry point that serves as reference: Filter for Caller,
            // FilterBat for Batch.
            const bool want = c.basis == Basis::Caller ? f.Filter(m) : f.FilterBat(m);
            passing += want ? 1 : 0;
            const bool fileWrong = written[size_t(code)] != want;
            const bool kernelWrong = kernel && kernel->Pass(code) != want;
            wrongFile += fileWrong ? 1 : 0;
            wrongKernel += kernelWrong ? 1 : 0;
            if ((fileWrong || kernelWrong) && firstWrong < 0) firstWrong = code;
        }
        EXPECT_EQ(wrongFile, 0) << "first at " << firstWrong;
        EXPECT_EQ(wrongKernel, 0) << "first at " << firstWrong;
        // A larger stride visits a sample, for example 683282 of 4782969 bets at stride 7, so
        // passing equals the kept count only at stride 1. The count taken from the file covers the
        // whole space and is compared for every stride.
        if (c.stride == 1) EXPECT_EQ(r.kept, passing);
        EXPECT_EQ(r.kept, int32_t(std::count(written.begin(), written.end(), true)));
        if (kernel) {
            int32_t visited = 0;
            kernel->ForEachPassing([&](model::StakeCode) { ++visited; });
            EXPECT_EQ(visited, r.kept);
            EXPECT_EQ(kernel->None(), r.kept == 0);
        }
    }
}

TEST_F(SingleBetKernelTest, ForEachPassingAgreesWithPassInAscendingOrder) {
    cFilter f;
    f.t3_min = 4, f.t3_max = 6;
    f.setItems(multiple());
    f.setMatch_Type(3);
    f.setMatch_Min(9), f.setMatch_Max(12);
    const auto kernel = SingleBetKernel::Compile(f, Basis::Caller);
    ASSERT_TRUE(kernel);
    // The lowest code not yet judged. If the visits were 5 and then 9, codes 6 to 8 must fail
    // Pass, 9 must pass, and next moves to 10. A repeated or earlier code falls below next and
    // clears ordered.
    model::StakeCode next = 0;
    bool ordered = true, agrees = true;
    kernel->ForEachPassing([&](model::StakeCode c) {
        ordered = ordered && c >= next;
        for (; next < c; ++next) agrees = agrees && !kernel->Pass(next);
        agrees = agrees && kernel->Pass(c);
        next = c + 1;
    });
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(agrees);
}

TEST_F(SingleBetKernelTest, StopLeavesNoFileAndFailedWriteKeepsTheOldOne) {
    QTemporaryDir dir;
    cFilter f;
    f.t3_min = 5, f.t3_max = 5;
    const QString out = dir.path() + "/r.txt";
    int turns = 0;
    // Stop is answered with true only while the counter stands at 3, so the run has to ask between
    // its third and fourth turn. The target did not exist before, so a stopped run must not have
    // created it.
    const filter::AllStakesResult stopped = filter::FilterAllStakes(
        f, Basis::Caller, out, [&] { ++turns; }, [&] { return turns == 3; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(QFile::exists(out));

    testing_support::expectFailedWritesKeepTarget(
        out,
        [&] {
            QFile old(out);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old\r\n");
        },
        [&] {
            // The result tells the helper whether the write went through. An error with a
            // description gives false; one without a description gives true, the same as a
            // success, so a failure that says nothing does not count as reported.
            try {
                filter::FilterAllStakes(f, Basis::Caller, out);
            } catch (const vb::Error& e) {
                return e.description.isEmpty();
            }
            return true;
        });
}

}  // namespace test_single_bet_kernel
