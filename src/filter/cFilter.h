#pragma once
// cFilter: the media condition with fixed fields.
//
// Ranges over the six pick counts of a media (matches admitting "3", "1", "0", and the first,
// second and last choice by the current issue's odds), its bet count, its cold/hot index and
// expected hits (by the caller's basis, and in the batch tests by odds and by votes), name and
// author patterns, the hits of one single bet and the number of matches that agree with one
// multiple. A caller fills the public fields, asks FilterOK or FilterCount whether and how
// many conditions are active, and tests media with Eval / EvalBat (a media record) or
// Filter / FilterBat (14 bare result masks). Every range is inclusive at both ends; a media
// passes when it passes every active condition, and the first failing condition ends the test.
//
// A range at least as wide as its field's natural span is no condition: 0..14 for counts,
// 0..4782969 for the bet count, and for the real-valued ranges anything from -1000 or below
// up to 1000 or above (see the member comments for the one edge where FilterOK and
// FilterCount count a range that no test runs).
//
// The measures depend on the current issue (model::CurrentIssueIndex) and, for Eval and
// Filter, on model::ExpectBasis; the caller makes the wanted issue current before testing.
// EvalBat and FilterBat switch ExpectBasis to odds (0) and votes (1) while they run and
// always put it back.
//
// The tests never raise: an error inside one test skips that test. The one exception is a
// name or author pattern that does not compile: no media passes such a condition, and
// BadPattern() names the pattern so that the caller can tell the user.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/BetCodes.h"

namespace model {
class cQuarnelby;
}

namespace filter {

class cFilter {
public:
    cFilter();

    // ---- the fields (public, as the condition dialogs and files fill them) ----
    int32_t t3_min = 0, t3_max = 14;             // matches whose pick admits "3"
    int32_t t1_min = 0, t1_max = 14;             // ... admits "1"
    int32_t t0_min = 0, t0_max = 14;             // ... admits "0"
    int32_t sla_min = 0, sla_max = 14;           // ... admits the first choice by odds
    int32_t slb_min = 0, slb_max = 14;           // ... the second choice
    int32_t slc_min = 0, slc_max = 14;           // ... the last choice
    float Stakes_Min = 0, Stakes_Max = 4782969;  // bet count
    float Degree_Min = -10000, Degree_Max = 10000;
    float Expect_Min = -10000, Expect_Max = 10000;
    float DegreeVote_Min = -10000, DegreeVote_Max = 10000;  // by vote shares (batch tests only)
    float ExpectVote_Min = -10000, ExpectVote_Max = 10000;  // by vote shares (batch tests only)
    QString MediaPtrn;   // regular expression the name must match (anywhere, case ignored)
    QString AuthorPtrn;  // regular expression the author must match

    // ---- what is active ----
    // True when at least one condition is active.
    bool FilterOK() const;
    // The number of active conditions, 0..15. Unlike the tests and FilterOK, the hits and
    // agreement ranges count whenever they are narrower than 0..14, whatever Stake and Items
    // hold; and a real-valued range counts from a minimum of exactly -1000 on, while the
    // tests start at a minimum above -1000 (both: or a maximum below 1000).
    int32_t FilterCount() const;

    // One single bet as 14 outcome indexes (0 "3", 1 "1", 2 "0", 3 any), match 1 first; empty
    // for none. Copied in and out.
    void setStake(const std::vector<int32_t>& myStake) { stake_ = myStake; }
    std::vector<int32_t> Stake() const { return stake_; }
    // 14 result masks of a multiple to compare the media with; empty for none.
    void setItems(const std::vector<uint8_t>& bytItems) { items_ = bytItems; }
    std::vector<uint8_t> Items() const { return items_; }
    // Range of the hits of Stake; tested only when Stake holds 14 entries.
    void setHits_Min(int32_t v) { hitsMin_ = v; }
    int32_t Hits_Min() const { return hitsMin_; }
    void setHits_Max(int32_t v) { hitsMax_ = v; }
    int32_t Hits_Max() const { return hitsMax_; }
    // Range of the matches agreeing with Items; tested only when Items holds 14 masks.
    void setMatch_Min(int32_t v) { matchMin_ = v; }
    int32_t Match_Min() const { return matchMin_; }
    void setMatch_Max(int32_t v) { matchMax_ = v; }
    int32_t Match_Max() const { return matchMax_; }
    // Mode of the agreement (cQuarnelby::MediaMatch): 0 equal, 1 the media's mask contains
    // the other, 2 it is contained in it, 3 they share a result.
    void setMatch_Type(int32_t v) { matchType_ = v; }
    int32_t Match_Type() const { return matchType_; }

    // ---- tests ----
    // Every active condition, the index and expectation by the caller's ExpectBasis; the vote
    // ranges are not tested.
    bool Eval(const model::cQuarnelby& media) const;
    // As Eval, but Degree/Expect always by odds and DegreeVote/ExpectVote by votes.
    bool EvalBat(const model::cQuarnelby& media) const;
    // 14 masks against every active condition except the two patterns (as Eval). Masks that
    // are not 14 values 0..7 make a media without picks, which the active ranges then judge.
    bool Filter(const std::vector<uint8_t>& bytItems) const;
    bool Filter(const model::MaskItems& masks) const;
    // As Filter, with the bases of EvalBat.
    bool FilterBat(const std::vector<uint8_t>& bytItems) const;
    bool FilterBat(const model::MaskItems& masks) const;

    // ---- pattern check ----
    // Which pattern does not compile as a regular expression: 0 both do (or are empty),
    // 1 MediaPtrn, 2 AuthorPtrn (the name pattern is checked first). `description`, when
    // given, receives the regular-expression error's text.
    int32_t BadPattern(QString* description = nullptr) const;

private:
    enum class Basis { Caller, Batch };
    bool patternsPass(const model::cQuarnelby& media) const;
    bool measuresPass(const model::cQuarnelby& media, Basis basis) const;

    std::vector<int32_t> stake_;
    std::vector<uint8_t> items_;
    int32_t hitsMin_ = 0;
    int32_t hitsMax_ = 14;
    int32_t matchMin_ = 0;
    int32_t matchMax_ = 14;
    int32_t matchType_ = 0;
};

}  // namespace filter
