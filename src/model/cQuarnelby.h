#pragma once
// cQuarnelby: one media, a prediction for the 14 matches of an issue.
//
// For every match the media holds a result mask (bit 1 admits "3", bit 2 admits "1", bit 4
// admits "0"). A media without items holds no masks at all; its Amount, Length and Games are
// then -1. Every member that changes the masks recounts Amount, Length and Games before it
// returns.
//
// The members are split over several sources by responsibility:
//   cQuarnelby.cpp     fields, properties, the setters that read pick texts, author classes
//   MediaText.cpp      the item layouts, the hit-range shift, the covered-match lists
//   MediaCompare.cpp   comparison, replacement, hits against a bet, distribution, expansion
//   MediaMeasures.cpp  counters, choice measures, expectation, degree, intelligent fill
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/BetCodes.h"
#include "model/IssueRecord.h"
#include "platform/mem/HugePages.h"

namespace model {

// A set of matches as a 14-bit mask: bit i chooses match i + 1. kAllMatches stands for "no
// argument"; 0 chooses no match. (The script boundary turns its values into such a mask,
// see MediaMeasures.h.)
using MatchSet = std::uint16_t;
inline constexpr MatchSet kAllMatches = 0x3FFF;

// The single bets of a media as outcome indexes, one byte each: bet(n)[0..13] holds the outcomes
// of matches 1..14 of bet n; 3 at a match without a pick. Count() is 0 for no bets.
class StakeTable {
public:
    StakeTable() = default;
    // Room for `count` bets whose bytes are not written yet: the one who builds the table
    // writes every bet.
    explicit StakeTable(int32_t count) : count_(count), v_(static_cast<size_t>(count) * kMatches) {}
    int32_t Count() const { return count_; }
    // Outcome of match (0..13) in bet (0..Count()-1), unchecked.
    int32_t at(int match, int32_t bet) const { return v_[static_cast<size_t>(bet) * kMatches + match]; }
    const uint8_t* bet(int32_t n) const { return v_.data() + static_cast<size_t>(n) * kMatches; }
    uint8_t* bet(int32_t n) { return v_.data() + static_cast<size_t>(n) * kMatches; }

private:
    int32_t count_ = 0;
    // A whole media's table is 67 MB written once from start to end: huge pages keep the
    // first writes from costing a page fault every 4 KB, and the storage is not zeroed first
    // (every filler writes every bet).
    std::vector<uint8_t, mem::UnzeroedHugePageAllocator<uint8_t>> v_;
};

class cQuarnelby {
public:
    cQuarnelby();

    // ---- comparison and classes (MediaCompare.cpp) ----
    bool isFull() const;
    void Reverse();
    int32_t XClass(int32_t lIssueIndex) const;

    // ---- author class and key ----
    int32_t Tromsel1() const { return tromsel1_; }
    int32_t Tromsel2() const { return tromsel2_; }
    int32_t Tromsel3() const { return tromsel3_; }
    int32_t TromselType() const { return tromselType_; }
    void setTromselKey(const QString& szKey) { tromselKey_ = szKey; }
    const QString& TromselKey() const { return tromselKey_; }
    // Plain mask texts of the listed match indexes (0..13), joined by "-". Error 9 for an
    // index outside the items.
    QString TromselNewKey(const std::vector<int32_t>& GamesList) const;

    // ---- simple properties ----
    // The text the media was read from. A source that is the media's own line (its items in
    // one of the item layouts of GetString, alone or after "name TAB author TAB") is not
    // stored but made again when asked for; it is kept as text before the name, the author
    // or the items change, so Source never changes with them.
    void setSource(const QString& MediaSource);
    QString Source() const;
    void setKilled(bool KillIt) { killed_ = KillIt; }
    bool Killed() const { return killed_; }
    void setName(const QString& MediaName) {
        pinSource();
        name_ = MediaName;
    }
    const QString& Name() const { return name_; }
    // Stores the author and sets the class fields from it.
    void setAuthor(const QString& AuthorName);
    const QString& Author() const { return author_; }
    // Takes over copies of texts equal to the name and the author, so that many media can
    // share one copy; a text that is not equal is ignored. Nothing observable changes.
    void shareTexts(const QString& name, const QString& author) {
        if (name == name_) name_ = name;
        if (author == author_) author_ = author;
    }
    // A copy of the masks; empty for a media without items.
    std::vector<uint8_t> Items() const;
    // Stores the masks and recounts. An array that is not exactly 14 masks, or a mask above 7,
    // fails with error 9 and leaves the media as it was.
    void setItems(const std::vector<uint8_t>& bytItems);
    int32_t Amount() const { return amount_; }
    int32_t Length() const { return length_; }
    int32_t Games() const { return games_; }

    // ---- text forms (MediaText.cpp) ----
    QString GameList() const;
    std::vector<int32_t> GetGames() const;
    QString GetString(int32_t TypeComb) const;
    bool GetOffset(std::vector<float>& myRange, int32_t TypeOff) const;
    // The same for one range held in two numbers (no list to make per media).
    void GetOffset(float& lo, float& hi, int32_t TypeOff) const;

    // ---- comparison, replacement, expansion (MediaCompare.cpp) ----
    int32_t MediaMatch(const std::vector<uint8_t>& MediaItems, int32_t MatchType, bool CtnFlag) const;
    QString MediaMatchList(const std::vector<uint8_t>& MediaItems, int32_t MatchType) const;
    void MediaReplace(const std::vector<int32_t>& GamesList, uint8_t bytR);
    // Pairs (destination, source) of match indexes, in order.
    void MediaExchange(const std::vector<std::pair<int32_t, int32_t>>& lMap);
    void MediaReverse();
    int32_t hits(const std::vector<int32_t>& kStake) const;
    int32_t HitsArray(const std::vector<int32_t>& kStake, std::vector<int32_t>& HitsList) const;
    // Mask of a match (gIdx 1..14), or -1.
    int32_t Item(int32_t gIdx) const;
    int32_t Distribute(OutcomeShares& Dist310) const;
    StakeTable GetStakes() const;
    std::vector<int32_t> Stakes() const;

    // ---- setters from text ----
    void setSuggestion(const QString& SuggestionStr);
    void setComboStd(const QString& szCombo);
    void setComboZsm(const QString& szCombo);
    void setStake(const QString& szStake);

    // ---- counters and measures (MediaMeasures.cpp) ----
    int32_t t3(MatchSet Nums = kAllMatches) const;
    int32_t t1(MatchSet Nums = kAllMatches) const;
    int32_t t0(MatchSet Nums = kAllMatches) const;
    int32_t sla(MatchSet Nums = kAllMatches) const;
    int32_t slb(MatchSet Nums = kAllMatches) const;
    int32_t slc(MatchSet Nums = kAllMatches) const;
    int32_t sl_ab(MatchSet Nums = kAllMatches) const;
    int32_t sl_ac(MatchSet Nums = kAllMatches) const;
    int32_t sl_bc(MatchSet Nums = kAllMatches) const;
    QString Combo(MatchSet Nums = kAllMatches) const;
    QString ComboABC() const;
    QString Combo1to14(MatchSet Nums = kAllMatches) const;
    QString Combo14to1(MatchSet Nums = kAllMatches) const;
    float ExpOdds(MatchSet Nums = kAllMatches) const;
    float Expect(MatchSet Nums = kAllMatches) const;
    float MathExp(MatchSet Nums = kAllMatches) const;
    float Degree(MatchSet Nums = kAllMatches) const;

    // ---- whole-media setters and small text helpers ----
    void Init(const QString& MediaName, const QString& AuthorName, const QString& SuggestionStr);
    static QString GetLeft(const QString& myStr, const QString& DeliStr);
    static QString GetRight(const QString& myStr, const QString& DeliStr);
    static QString Dyj2Std(const QString& dStr);
    void Intelligence(int32_t lTri, int32_t lDbl, const QString& MediaName, const QString& AuthorName);
    bool Range1(const QString& szRange);
    bool Range2(const QString& szRange);

    void setMin1(int32_t lMin1) { min1_ = lMin1; }
    int32_t Min1() const { return min1_; }
    void setMax1(int32_t lMax1) { max1_ = lMax1; }
    int32_t Max1() const { return max1_; }
    void setMin2(int32_t lMin2) { min2_ = lMin2; }
    int32_t Min2() const { return min2_; }
    void setMax2(int32_t lMax2) { max2_ = lMax2; }
    int32_t Max2() const { return max2_; }

    // ---- direct access for hot loops ----
    bool hasItems() const { return hasItems_; }
    // The 14 masks; all 0 for a media without items (test hasItems() first).
    const MaskItems& masks() const { return items_; }
    // Stores 14 masks (each 0..7, else error 9) and recounts.
    void setMasks(const MaskItems& masks);
    // Leaves the media without items, Amount, Length and Games -1.
    void clearItems();
    // Visits every single bet of the media in the order of GetStakes (last match fastest,
    // results in the order 3, 1, 0) without building the table. `outcomes` holds 14
    // outcome indexes, 3 at a match without a pick. Returns the number of bets visited.
    int64_t forEachStake(const std::function<void(const uint8_t* outcomes)>& visit) const;
    // Visits the stake codes of Stakes() in ascending order without building the array.
    int64_t forEachStakeCode(const std::function<void(int32_t code)>& visit) const;

    // Whether masks a and b agree under a match mode 0..3 (any other mode: only equal masks).
    static bool CompareMask(uint8_t a, uint8_t b, int32_t MatchType);

private:
    // Turns a source that is made on demand into stored text (before a change of the name,
    // the author or the items).
    void pinSource() {
        if (sourceForm_) {
            source_ = Source();
            sourceForm_ = 0;
        }
    }
    // How the text can be made again from the media (0: it cannot).
    uint8_t sourceFormOf(QStringView text) const;
    void recount();
    bool readPickText(const QString& text);  // true when 14 groups were read
    int32_t ParseTromselClass(const QString& author, int32_t& n1, int32_t& n2, int32_t& n3) const;
    bool readRange(const QString& szRange, int32_t& lo, int32_t& hi) const;
    float expectSum(MatchSet Nums) const;

    QString name_;
    QString author_;
    QString tromselKey_;
    MaskItems items_{};
    bool hasItems_ = false;
    int32_t amount_ = -1;
    int32_t length_ = -1;
    int32_t games_ = -1;
    int32_t tromsel1_ = 0;
    int32_t tromsel2_ = 0;
    int32_t tromsel3_ = 0;
    int32_t tromselType_ = 0;
    QString source_;
    bool killed_ = false;
    uint8_t sourceForm_ = 0;  // 0: source_ holds the text; else how to make it
    int32_t min1_ = 0;
    int32_t max1_ = 14;
    int32_t min2_ = 0;
    int32_t max2_ = 14;
};

}  // namespace model
